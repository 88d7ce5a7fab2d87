import './focus-window-placeholder.css';

/** What the focus window shows until its widget exists. */
export function FocusWindowPlaceholder() {
  return (
    <div className="qv-focus-placeholder" role="status">
      Sessão de foco indisponível nesta versão.
    </div>
  );
}
