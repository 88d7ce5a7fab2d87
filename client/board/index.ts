import { SquareKanban } from 'lucide-react';
import { lazyPage, type PageEntry } from '../core/shell';

export const boardPages: PageEntry[] = [
  {
    id: 'board',
    title: 'Tarefas',
    heading: { kicker: 'Rotina', title: 'Tarefas', subtitle: 'Organize o que precisa fazer e acompanhe cada etapa.' },
    icon: SquareKanban,
    nav: { group: 'routine', order: 2, bottomBar: true },
    component: lazyPage(() => import('./board-page')),
  },
];

// What the navigation badge reads: the same board read and cache entry as the page.
export { BOARD_CACHE_KEY, boardApi, readSnapshot } from './board-api';
export type { BoardSnapshot } from './board-types';
