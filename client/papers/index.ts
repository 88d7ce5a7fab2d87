import { lazyPage } from '../core/shell';

export const PapersPage = lazyPage(() => import('./papers-page'));
