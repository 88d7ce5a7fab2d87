// A page list shaped like the app's, for the shell's own tests. Given out of
// navigation order on purpose: the list must sort itself.
import { Circle } from 'lucide-react';
import { createPageList, type PageEntry } from '../page-list';

const Blank = () => null;

function page(id: string, title: string, nav: PageEntry['nav'], extra: Partial<PageEntry> = {}): PageEntry {
  return {
    id,
    title,
    heading: { kicker: 'Seção', title, subtitle: '' },
    icon: Circle,
    nav,
    component: Blank,
    ...extra,
  };
}

export const SAMPLE_PAGES: PageEntry[] = [
  page('admin', 'Console', { group: 'console', order: 1 }, { path: '/admin' }),
  page('notes', 'Notas', { group: 'archive', order: 1 }),
  page(
    'study',
    'Estudo',
    { group: 'learning', order: 1, bottomBar: true },
    {
      heading: { kicker: 'Evolução', title: 'Trilhas de estudo', subtitle: '' },
    },
  ),
  page('board', 'Tarefas', { group: 'routine', order: 2, bottomBar: true }),
  page('game', 'Hoje', { group: 'routine', order: 1, bottomBar: true }, { home: true, heading: null }),
  page('papers', 'Paper Review', { group: 'learning', order: 2 }),
  page('architect', 'Assistente', { group: 'routine', order: 3, bottomBar: true }),
  page('memories', 'Sobre você', { group: 'archive', order: 2 }),
  page('integrations', 'Integrações', { group: 'archive', order: 3 }),
];

export const samplePages = createPageList(SAMPLE_PAGES);
