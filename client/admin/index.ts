import { lazyPage } from '../core/shell';

export const AdminPage = lazyPage(() => import('./admin-page'));
export { adminApi, createAdminApi, type AdminAccess, type AdminApi } from './api';
