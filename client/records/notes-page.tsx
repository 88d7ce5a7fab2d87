import { PagePlaceholder } from '../core/shell';

export function NotesPage() {
  return <PagePlaceholder />;
}
