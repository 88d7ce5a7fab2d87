import { PagePlaceholder } from '../core/shell';

export default function AnalyticsPage() {
  return <PagePlaceholder />;
}
