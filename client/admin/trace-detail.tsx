import { ArrowLeft } from 'lucide-react';
import { memo, useMemo } from 'react';
import { Button } from '../core/ui';
import type { TraceDetail, TraceStep } from './api';
import {
  barLabel,
  contentText,
  dateTimeText,
  moneyText,
  NOT_INFORMED,
  secondsText,
  sortedSteps,
  timelineBars,
  type TimelineBar,
} from './console-figures';

export interface TraceDetailViewProps {
  trace: TraceDetail | null;
  canSeeContent: boolean;
  busy: boolean;
  onContent(): void;
  onBack(): void;
}

const usageText = (own: number | null, fallback: number | null | undefined) =>
  own !== null ? String(own) : fallback !== null && fallback !== undefined ? String(fallback) : '…';

const StepView = memo(function StepView({ step, bar }: { step: TraceStep; bar: TimelineBar }) {
  const input = contentText(step.input);
  const output = contentText(step.output);
  return (
    <li className="qv-admin-step">
      <div className="qv-admin-timeline" role="img" aria-label={barLabel(step)}>
        <span
          className={step.level === 'ERROR' ? 'qv-admin-bar is-error' : 'qv-admin-bar'}
          style={{ left: `${bar.left}%`, width: `${bar.width}%` }}
        />
      </div>
      <strong>{step.name}</strong>
      <span className="qv-admin-muted">
        {`${step.type} · ${step.model ?? 'Sem modelo'} · ${dateTimeText(step.startTime)}`}
      </span>
      <span>{`Entrada: ${moneyText(step.inputCost)} · Saída: ${moneyText(step.outputCost)}`}</span>
      <span>{`Tempo: ${secondsText(step.latency)} · Primeiro texto: ${secondsText(step.timeToFirstToken)}`}</span>
      <span>{`Tokens: ${usageText(step.inputUsage, step.usage?.input)} / ${usageText(step.outputUsage, step.usage?.output)}`}</span>
      {step.hasContent ? (
        <details className="qv-admin-content">
          <summary>Entrada e saída</summary>
          {/* Plain text only: whatever markup a model wrote is shown, never run. */}
          <pre aria-label={`Entrada de ${step.name}`}>{input}</pre>
          <pre aria-label={`Saída de ${step.name}`}>{output}</pre>
        </details>
      ) : null}
    </li>
  );
});

export function TraceDetailView({ trace, canSeeContent, busy, onContent, onBack }: TraceDetailViewProps) {
  const steps = useMemo(() => sortedSteps(trace?.steps ?? []), [trace]);
  const bars = useMemo(() => timelineBars(steps), [steps]);
  return (
    <div className="qv-admin-detail">
      <Button small variant="ghost" onClick={onBack}>
        <ArrowLeft size={14} aria-hidden="true" /> Voltar
      </Button>
      {trace === null ? (
        <p className="qv-admin-muted">Carregando…</p>
      ) : (
        <>
          <h3>{trace.name ?? 'Operação'}</h3>
          <p>{`Custo total: ${moneyText(trace.totalCost)}`}</p>
          <p>{`Usuário: ${trace.userId ?? 'Não associado'}`}</p>
          {canSeeContent ? (
            <div className="qv-admin-actions">
              <Button small disabled={busy} onClick={onContent}>
                Ver conteúdo (auditado)
              </Button>
            </div>
          ) : null}
          {steps.length === 0 ? <p className="qv-admin-muted">{NOT_INFORMED}</p> : null}
          <ol className="qv-admin-steps">
            {steps.map((step, index) => (
              <StepView key={step.id || index} step={step} bar={bars[index] ?? { left: 0, width: 1 }} />
            ))}
          </ol>
        </>
      )}
    </div>
  );
}
