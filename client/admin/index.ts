import { lazyPage } from '../core/shell';

export const AdminPage = lazyPage(() => import('./admin-page'));
