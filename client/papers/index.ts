import { FileText } from 'lucide-react';
import { lazyPage, type PageEntry } from '../core/shell';

export const papersPages: PageEntry[] = [
  {
    id: 'papers',
    title: 'Paper Review',
    heading: {
      kicker: 'Evolução',
      title: 'Paper Review',
      subtitle:
        'Suba PDFs científicos, acompanhe a apresentação no PDF com o Professor e faça Zoom Cognitivo nos fundamentos.',
    },
    icon: FileText,
    nav: { group: 'learning', order: 2 },
    component: lazyPage(() => import('./papers-page')),
  },
];
