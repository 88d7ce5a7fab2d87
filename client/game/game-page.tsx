import { PageHeader, PagePlaceholder } from '../core/shell';

/** "Hoje" draws its own header (the shell gives it none). */
export function GamePage() {
  return (
    <>
      <PageHeader kicker="Seu dia" title="Hoje" />
      <PagePlaceholder />
    </>
  );
}
