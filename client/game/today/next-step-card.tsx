import { Bot, Timer } from 'lucide-react';
import { memo } from 'react';
import { go } from '../../core/shell';
import { Button, Chip } from '../../core/ui';
import type { OpenFocusPicker } from '../hunts';
import type { NextStep } from './today-figures';

interface Props {
  step: NextStep;
  openPicker: OpenFocusPicker | null;
}

/** "PRÓXIMO PASSO": the urgent quest, or the card in progress to resume. */
export const NextStepCard = memo(function NextStepCard({ step, openPicker }: Props) {
  return (
    <section className="n-card n-corners qv-next-step" aria-labelledby="qv-next-step-title">
      <p className="n-kicker">Próximo passo</p>
      <div className="qv-next-step-chips">
        <Chip tone={step.tone}>{step.tag}</Chip>
        {step.difficulty !== null ? <Chip>{`Dificuldade ${step.difficulty}`}</Chip> : null}
      </div>
      <h2 id="qv-next-step-title" className="qv-next-step-title">
        {step.title}
      </h2>
      <p className="qv-next-step-reason">{step.reason}</p>
      {step.reward > 0 || step.failureCost !== null ? (
        <p className="qv-next-step-stakes">
          {step.reward > 0 ? <span className="qv-next-step-reward">{`+${step.reward} pontos`}</span> : null}
          {step.failureCost !== null ? (
            <span className="qv-next-step-cost">{`falha: ${step.failureCost} pontos`}</span>
          ) : null}
        </p>
      ) : null}
      <div className="qv-next-step-actions">
        {openPicker ? (
          <Button variant="primary" onClick={() => openPicker(step.card ?? undefined)}>
            <Timer size={16} aria-hidden="true" />
            Iniciar Sessão de foco
          </Button>
        ) : null}
        <Button variant="outline" onClick={() => go('architect')}>
          <Bot size={16} aria-hidden="true" />
          Perguntar ao Assistente
        </Button>
      </div>
    </section>
  );
});
