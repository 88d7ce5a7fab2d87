import type { FormEvent } from 'react';
import { MAX_PLAN_DAYS } from './quest-figures';
import type { RecurringPanelState } from './use-recurring-panel';
import { Button } from '../../core/ui';
import { VoiceField } from '../../core/voice';

type Props = Pick<
  RecurringPanelState,
  'goal' | 'setGoal' | 'context' | 'setContext' | 'daysText' | 'setDaysText' | 'generating' | 'generate' | 'cancelForm'
>;

/** The goal a new plan is made from; Enter in the goal field generates too. */
export function PlanForm(props: Props) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void props.generate();
  };
  return (
    // The days are checked by the panel (anything outside 1..365 is the default), not by the browser.
    <form className="n-card-flat qv-plan-form" onSubmit={submit} noValidate>
      <VoiceField
        as="input"
        aria-label="Objetivo"
        placeholder="Objetivo (ex: Estudar Python diariamente)"
        value={props.goal}
        onChange={(event) => props.setGoal(event.target.value)}
        disabled={props.generating}
      />
      <VoiceField
        as="textarea"
        className="qv-plan-context"
        aria-label="Contexto adicional"
        rows={2}
        placeholder="Contexto adicional (opcional)"
        value={props.context}
        onChange={(event) => props.setContext(event.target.value)}
        disabled={props.generating}
      />
      <div className="qv-plan-row">
        <label className="qv-plan-days">
          <input
            className="n-input"
            type="number"
            min={1}
            max={MAX_PLAN_DAYS}
            step={1}
            aria-label="Duração em dias"
            value={props.daysText}
            onChange={(event) => props.setDaysText(event.target.value)}
            disabled={props.generating}
          />
          <span>dias</span>
        </label>
        <div className="qv-plan-actions">
          <Button type="submit" variant="primary" busy={props.generating}>
            Gerar
          </Button>
          <Button variant="ghost" onClick={props.cancelForm}>
            Cancelar
          </Button>
        </div>
      </div>
    </form>
  );
}
