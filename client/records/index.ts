import { ChartLine, NotebookPen, UserRound } from 'lucide-react';
import { lazyPage, type PageEntry } from '../core/shell';
import { NotesPage } from './notes/notes-page';

export const recordsPages: PageEntry[] = [
  {
    id: 'notes',
    title: 'Notas',
    heading: {
      kicker: 'Arquivo',
      title: 'Notas',
      subtitle: 'Registros rápidos. O Assistente pode buscar e resumir por você.',
    },
    icon: NotebookPen,
    nav: { group: 'archive', order: 1 },
    // Comes with the shell, so that a quick note never waits for a download.
    component: NotesPage,
  },
  {
    id: 'memories',
    title: 'Sobre você',
    heading: {
      kicker: 'Seu espaço',
      title: 'Sobre você',
      subtitle: 'Explore o que o assistente conhece, veja as evidências e participe dessa visão.',
    },
    icon: UserRound,
    nav: { group: 'archive', order: 2 },
    component: lazyPage(() => import('./memories/memories-page')),
  },
  {
    id: 'analytics',
    title: 'Progresso',
    heading: {
      kicker: 'Arquivo',
      title: 'Progresso',
      subtitle: 'Seu ritmo, suas entregas e seu aprendizado nos últimos 14 dias.',
    },
    icon: ChartLine,
    nav: { group: 'archive', order: 3 },
    component: lazyPage(() => import('./progress/progress-page')),
  },
];
