import { lazyPage } from '../core/shell';

export { GamePage } from './game-page';
export const WishesPage = lazyPage(() => import('./wishes-page'));
