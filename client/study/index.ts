import { GraduationCap } from 'lucide-react';
import { lazy } from 'react';
import { lazyPage, type PageEntry } from '../core/shell';

export { dueReviewCount, REVIEW_COUNT_EVENTS } from './review-stats';

export const studyPages: PageEntry[] = [
  {
    id: 'study',
    title: 'Estudo',
    heading: {
      kicker: 'Evolução',
      title: 'Trilhas de estudo',
      subtitle: 'A lição do dia no seu nível. Seu nível sobe com 80% de acerto e diminui abaixo de 50%.',
    },
    icon: GraduationCap,
    nav: { group: 'learning', order: 1, bottomBar: true },
    component: lazyPage(() => import('./study-page')),
  },
];

/** The first-run dialog after a sign-up; its module loads only when it is shown. */
export const FirstRunDialog = lazy(() => import('./first-run/first-run-dialog'));
export type { FirstRunDialogProps } from './first-run/first-run-dialog';
