import { PagePlaceholder } from '../core/shell';

export default function PapersPage() {
  return <PagePlaceholder />;
}
