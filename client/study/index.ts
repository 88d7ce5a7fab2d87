import { lazyPage } from '../core/shell';

export const StudyPage = lazyPage(() => import('./study-page'));
