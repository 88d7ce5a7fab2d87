import { Hourglass } from 'lucide-react';
import './page-placeholder.css';

export const PAGE_NOT_AVAILABLE = 'Esta página ainda não está disponível nesta versão.';

/** Stands in for a page that this version does not have yet. Shows no data. */
export function PagePlaceholder() {
  return (
    <section className="n-card-flat qv-placeholder" role="status">
      <Hourglass aria-hidden="true" size={20} />
      <p>{PAGE_NOT_AVAILABLE}</p>
    </section>
  );
}
