import { lazyPage } from '../core/shell';

export const IntegrationsPage = lazyPage(() => import('./integrations-page'));
