import { PagePlaceholder } from '../core/shell';

export default function MemoriesPage() {
  return <PagePlaceholder />;
}
