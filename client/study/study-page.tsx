import { PagePlaceholder } from '../core/shell';

export default function StudyPage() {
  return <PagePlaceholder />;
}
