import { ShieldCheck } from 'lucide-react';
import { lazyPage, type PageEntry } from '../core/shell';

export const adminPages: PageEntry[] = [
  {
    id: 'admin',
    title: 'Console',
    heading: {
      kicker: 'Administração',
      title: 'Console',
      subtitle: 'Clientes, acesso, desempenho e configuração dos agentes.',
    },
    icon: ShieldCheck,
    nav: { group: 'console', order: 1 },
    // The console's own address, for links that name no fragment.
    path: '/admin',
    component: lazyPage(() => import('./admin-page')),
  },
];

export { adminApi, createAdminApi, type AdminAccess, type AdminApi } from './api';
