import { useRef, useState, type FormEvent } from 'react';
import { Button } from '../../core/ui';
import { VoiceField } from '../../core/voice';
import { failureText } from './wish-figures';

export const PLAN_FAILED = 'Falha ao gerar plano';

interface Props {
  /** Asks the service to plan the wish; the text is as typed. */
  plan(text: string): Promise<void>;
  /** After a plan succeeded. */
  onPlanned(): void;
}

/** The one-line wish field and "Criar plano". A wish is planned once, however often it is submitted. */
export function PlanForm({ plan, onPlanned }: Props) {
  const [text, setText] = useState('');
  const [planning, setPlanning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Enter and a click, or a double click, arrive before the disabled button is drawn.
  const running = useRef(false);
  const blank = text.trim() === '';

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (blank || running.current) return;
    running.current = true;
    setError(null);
    setPlanning(true);
    try {
      await plan(text);
      setText('');
      onPlanned();
    } catch (thrown) {
      setError(failureText(thrown, PLAN_FAILED));
    } finally {
      running.current = false;
      setPlanning(false);
    }
  };

  return (
    <form className="n-card qv-wish-form" onSubmit={(event) => void submit(event)}>
      <div className="qv-wish-form-row">
        <VoiceField
          as="input"
          aria-label="Novo desejo"
          placeholder="Um desejo… ex: aprender japonês"
          value={text}
          onChange={(event) => setText(event.target.value)}
          disabled={planning}
        />
        <Button type="submit" variant="primary" className="qv-wish-submit" busy={planning} disabled={blank}>
          {planning ? 'Quorvel planeja…' : 'Criar plano'}
        </Button>
      </div>
      {planning ? (
        <p className="qv-wish-form-note" role="status">
          Quorvel pesquisa (web, PT+EN) e transforma o desejo em metas recorrentes. Pode levar alguns segundos…
        </p>
      ) : null}
      {error ? (
        <p className="qv-wish-form-error" role="alert">
          {error}
        </p>
      ) : null}
    </form>
  );
}
