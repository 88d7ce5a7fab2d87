import { lazyPage } from '../core/shell';

export const AssistantPage = lazyPage(() => import('./assistant-page'));
