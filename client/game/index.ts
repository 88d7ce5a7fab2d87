import { Sun, Target } from 'lucide-react';
import { lazyPage, type PageEntry } from '../core/shell';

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
