import type { ReactNode } from 'react';
import './page-header.css';

interface Props {
  kicker: string;
  title: string;
  subtitle?: string;
  /** The page's own controls, drawn at the right. */
  children?: ReactNode;
}

export function PageHeader({ kicker, title, subtitle, children }: Props) {
  return (
    <header className="qv-page-header">
      <div className="qv-page-header-text">
        <p className="n-kicker">{kicker}</p>
        <h1>{title}</h1>
        {subtitle ? <p className="qv-page-subtitle">{subtitle}</p> : null}
      </div>
      {children ? <div className="qv-page-header-actions">{children}</div> : null}
    </header>
  );
}
