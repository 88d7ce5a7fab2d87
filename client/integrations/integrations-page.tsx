import { PagePlaceholder } from '../core/shell';

export default function IntegrationsPage() {
  return <PagePlaceholder />;
}
