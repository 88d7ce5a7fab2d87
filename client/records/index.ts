import { lazyPage } from '../core/shell';

export { NotesPage } from './notes-page';
export const MemoriesPage = lazyPage(() => import('./memories-page'));
export const AnalyticsPage = lazyPage(() => import('./analytics-page'));
