import type { ReactNode } from 'react';
import './status-panels.css';

type Tone = 'blue' | 'red' | 'gold';

interface FrameProps {
  tone: Tone;
  title: string;
  role?: 'status' | 'alert';
  children: ReactNode;
}

/** The framed box every status panel shares: kicker at the left, the panel's title at the right. */
export function StatusFrame({ tone, title, role, children }: FrameProps) {
  return (
    <section className={`qv-panel qv-panel-${tone}`} role={role}>
      <header className="qv-panel-header">
        <span className="qv-panel-kicker">◆ QUORVEL</span>
        <span className="qv-panel-title">{title}</span>
      </header>
      <div className="qv-panel-body">{children}</div>
    </section>
  );
}

export function LoadingPanel({ message = 'Carregando seus dados…' }: { message?: string }) {
  return (
    <StatusFrame tone="blue" title="carregando" role="status">
      <span className="n-spinner qv-panel-spinner" aria-hidden="true" />
      <p className="qv-panel-loading">{message}</p>
    </StatusFrame>
  );
}

interface ErrorPanelProps {
  heading?: string;
  detail?: string;
  onRetry?: () => void;
}

export function ErrorPanel({ heading = 'Não foi possível carregar os dados.', detail, onRetry }: ErrorPanelProps) {
  return (
    <StatusFrame tone="red" title="erro de conexão" role="alert">
      <p className="qv-panel-heading qv-panel-heading-bad">{heading}</p>
      <p className="qv-panel-note">Verifique sua conexão e tente novamente.</p>
      {detail ? <p className="qv-panel-detail">{detail}</p> : null}
      {onRetry ? (
        <button type="button" className="n-btn n-btn-danger" onClick={onRetry}>
          Tentar novamente
        </button>
      ) : null}
    </StatusFrame>
  );
}

interface EmptyPanelProps {
  icon?: ReactNode;
  heading: string;
  hint?: string;
}

export function EmptyPanel({ icon = '◈', heading, hint }: EmptyPanelProps) {
  return (
    <StatusFrame tone="blue" title="registro vazio">
      <span className="qv-panel-icon" aria-hidden="true">
        {icon}
      </span>
      <p className="qv-panel-heading">{heading}</p>
      {hint ? <p className="qv-panel-hint">{hint}</p> : null}
    </StatusFrame>
  );
}

/** "14:05": two-digit hours and minutes, as pt-BR writes them. */
export function shortTime(at: number | Date): string {
  return new Date(at).toLocaleTimeString('pt-BR', { hour: '2-digit', minute: '2-digit' });
}

interface StaleBannerProps {
  /** When the data shown were fetched. */
  at?: number | Date | null;
  onRetry?: () => void;
}

/** One line over a page that shows cached data because the service could not answer. */
export function StaleBanner({ at, onRetry }: StaleBannerProps) {
  const time = at === undefined || at === null ? '' : ` (${shortTime(at)})`;
  return (
    <div className="qv-stale" role="status">
      <span aria-hidden="true">⚠</span>{' '}
      <span>{`Conexão instável: exibindo os últimos dados disponíveis${time}. Tentando reconectar.`}</span>
      {onRetry ? (
        <>
          {' '}
          <button type="button" className="qv-stale-retry" onClick={onRetry}>
            Tentar agora
          </button>
        </>
      ) : null}
    </div>
  );
}
