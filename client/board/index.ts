import { lazyPage } from '../core/shell';

export const BoardPage = lazyPage(() => import('./board-page'));
