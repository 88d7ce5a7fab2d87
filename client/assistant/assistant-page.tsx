import { PagePlaceholder } from '../core/shell';

export default function AssistantPage() {
  return <PagePlaceholder />;
}
