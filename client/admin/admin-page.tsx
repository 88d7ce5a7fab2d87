import { PagePlaceholder } from '../core/shell';

export default function AdminPage() {
  return <PagePlaceholder />;
}
