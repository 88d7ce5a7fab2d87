import { lazy } from 'react';
import { Sun, Target } from 'lucide-react';
import { lazyPage, type PageEntry } from '../core/shell';
import type { GameApi } from './game-api';

export const gamePages: PageEntry[] = [
  {
    id: 'game',
    title: 'Hoje',
    // "Hoje" draws its own header.
    heading: null,
    icon: Sun,
    nav: { group: 'routine', order: 1, bottomBar: true },
    home: true,
    // Its own chunk: the sign-in page, drawn first on a new start, does not need it.
    component: lazyPage(() => import('./today/today-page')),
  },
  {
    id: 'wishes',
    title: 'Objetivos',
    heading: {
      kicker: 'Evolução',
      title: 'Seus objetivos',
      subtitle: 'Diga o que quer conquistar. Quorvel pesquisa e transforma em metas recorrentes.',
    },
    icon: Target,
    nav: { group: 'learning', order: 3 },
    component: lazyPage(() => import('./wishes/wishes-page')),
  },
];

export { FocusChip, HuntProvider, useFocusPicker, useHunts, type OpenFocusPicker } from './hunts';
export type { HuntCard } from './game-types';

// The progress page's charts: loaded with it, so that the chart library never rides in the start chunk.
export const AttributeRadar = lazy(() => import('./charts/attribute-radar'));
export const ExpTimeline = lazy(() => import('./charts/exp-timeline'));
export { CHART_TOOLTIP } from './charts/chart-tooltip';
export { chartsAnimate } from './charts/chart-motion';
export { gameApi } from './game-api';
export type { ExpLogEntry } from './game-types';
export type ProgressGameApi = Pick<GameApi, 'getGameProfile' | 'getGameExpLog'>;
