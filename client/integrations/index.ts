import { Plug } from 'lucide-react';
import { lazyPage, type PageEntry } from '../core/shell';

export const integrationsPages: PageEntry[] = [
  {
    id: 'integrations',
    title: 'Integrações',
    heading: {
      kicker: 'Conta',
      title: 'Integrações',
      subtitle: 'Configure o acesso dos seus agentes externos ao Quorvel.',
    },
    icon: Plug,
    nav: { group: 'archive', order: 4 },
    component: lazyPage(() => import('./integrations-page')),
  },
];
