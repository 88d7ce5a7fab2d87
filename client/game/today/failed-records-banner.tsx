interface Props {
  names: readonly string[];
  onRetry: () => void;
}

/** Says which records could not be read; the rest of the page shows what it has. */
export function FailedRecordsBanner({ names, onRetry }: Props) {
  if (names.length === 0) return null;
  return (
    <div className="qv-stale qv-today-failed" role="status">
      <span aria-hidden="true">⚠</span>{' '}
      <span>{`Registros incompletos: ${names.join(', ')}. Quorvel segue tentando.`}</span>{' '}
      <button type="button" className="qv-stale-retry" onClick={onRetry}>
        Tentar agora
      </button>
    </div>
  );
}
