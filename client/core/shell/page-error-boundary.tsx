import { Component, type ReactNode } from 'react';
import { errorMessage } from '../base/report-error';
import './page-error-boundary.css';

interface Props {
  children: ReactNode;
}

interface State {
  error: unknown;
  failed: boolean;
}

/** Keeps a failing page or panel from taking the rest of the app down with it. */
export class PageErrorBoundary extends Component<Props, State> {
  override state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <section className="n-card-flat qv-page-error" role="alert">
        <p className="qv-page-error-title">Não foi possível abrir esta página.</p>
        <p className="qv-page-error-detail">{errorMessage(this.state.error)}</p>
        <button type="button" className="n-btn" onClick={() => window.location.reload()}>
          Recarregar
        </button>
      </section>
    );
  }
}
