import { PagePlaceholder } from '../core/shell';

export default function WishesPage() {
  return <PagePlaceholder />;
}
