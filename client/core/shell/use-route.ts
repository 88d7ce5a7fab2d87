import { useSyncExternalStore } from 'react';
import { currentRoute, subscribeRoute } from './navigation';
import type { Route } from './route';

export function useRoute(): Route {
  return useSyncExternalStore(subscribeRoute, currentRoute);
}
