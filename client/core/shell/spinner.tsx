import './spinner.css';

export function Spinner({ label = 'Carregando' }: { label?: string }) {
  return <span className="n-spinner" role="status" aria-label={label} />;
}

/** Fills the page area while a page module loads. */
export function PageLoading() {
  return (
    <div className="qv-page-loading">
      <Spinner />
    </div>
  );
}
