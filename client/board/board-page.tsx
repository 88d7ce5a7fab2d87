import { PagePlaceholder } from '../core/shell';

export default function BoardPage() {
  return <PagePlaceholder />;
}
