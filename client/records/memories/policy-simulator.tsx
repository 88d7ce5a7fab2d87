// "Why?": asks the policy what it would decide for a text, without writing it.
import { useId, useState } from 'react';
import { errorMessage } from '../../core/base';
import { Button } from '../../core/ui';
import type { MemoriesApi, PolicyDecision } from './memories-api';

export const SIMULATOR_TYPES = [
  'conversation',
  'preference',
  'daily_review',
  'card_completion',
  'paper_feedback',
  'reflection',
];

const PLACEHOLDER =
  'ok, obrigado! · minha chave da API é sk-live-1234abcd · decidimos usar filas para enviar os e-mails da plataforma';

export function PolicySimulator({ api }: { api: MemoriesApi }) {
  const [text, setText] = useState('');
  const [type, setType] = useState('');
  const [running, setRunning] = useState(false);
  const [answer, setAnswer] = useState<PolicyDecision | null>(null);
  const [error, setError] = useState<string | null>(null);
  const textId = useId();
  const typeId = useId();

  const evaluate = async () => {
    const trimmed = text.trim();
    if (trimmed === '') return;
    setRunning(true);
    try {
      setAnswer(await api.explainMemoryDecision(trimmed, type || null));
      setError(null);
    } catch (thrown) {
      setAnswer(null);
      setError(errorMessage(thrown));
    } finally {
      setRunning(false);
    }
  };

  return (
    <section className="n-card qv-mem-simulator">
      <h3 className="qv-mem-subtitle">Why?: simulador da policy</h3>
      <p className="qv-mem-muted">
        Cole um texto e veja se ele seria gravado, bloqueado por saliência ou por sensibilidade. Não faz POST em mem0:
        só consulta a decisão.
      </p>
      <label htmlFor={textId} className="qv-mem-sr-only">
        Texto para avaliar
      </label>
      <textarea
        id={textId}
        className="n-input qv-mem-mono"
        rows={2}
        value={text}
        placeholder={PLACEHOLDER}
        onChange={(event) => setText(event.target.value)}
      />
      <div className="qv-mem-simulator__row">
        <label htmlFor={typeId} className="qv-mem-sr-only">
          Tipo de memória
        </label>
        <select id={typeId} className="n-input" value={type} onChange={(event) => setType(event.target.value)}>
          <option value="">memory_type (auto: conversation)</option>
          {SIMULATOR_TYPES.map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
        <Button variant="primary" small disabled={running || text.trim() === ''} onClick={() => void evaluate()}>
          {running ? '…' : 'Avaliar'}
        </Button>
      </div>
      {error ? (
        <p className="qv-mem-alert qv-mem-alert--small" role="alert">
          {error}
        </p>
      ) : answer ? (
        <div className="qv-mem-verdict" role="status">
          <p>
            Resultado:{' '}
            <strong className={answer.persist ? 'qv-mem-ok' : 'qv-mem-bad'}>
              {answer.persist ? 'SERIA GRAVADA' : 'BLOQUEADA'}
            </strong>
          </p>
          <p className="qv-mem-mono">{`Reason: ${answer.reason ?? ''}`}</p>
          {answer.sensitive_match ? (
            <p className="qv-mem-mono">{`Sensitive match: ${answer.sensitive_match}`}</p>
          ) : null}
          <details>
            <summary>ver context_pack que seria gerado</summary>
            <pre className="qv-mem-mono qv-mem-pack">{answer.context_pack_preview || '(vazio)'}</pre>
          </details>
        </div>
      ) : null}
    </section>
  );
}
