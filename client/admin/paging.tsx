import { Button } from '../core/ui';

export interface PagingProps {
  page: number;
  loading: boolean;
  /** Whether a next page may exist. */
  hasNext: boolean;
  onPage(page: number): void;
}

export function Paging({ page, loading, hasNext, onPage }: PagingProps) {
  return (
    <nav className="qv-admin-paging" aria-label="Páginas">
      <Button small disabled={page <= 1 || loading} onClick={() => onPage(page - 1)}>
        Anterior
      </Button>
      <span aria-current="page">{`Página ${page}`}</span>
      <Button small disabled={loading || !hasNext} onClick={() => onPage(page + 1)}>
        Próxima
      </Button>
    </nav>
  );
}
