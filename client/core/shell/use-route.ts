import { useCallback, useSyncExternalStore } from 'react';
import { currentRoute, subscribeRoute } from './navigation';
import type { PageList } from './page-list';
import type { Route } from './route';

export function useRoute(pages: PageList): Route {
  const read = useCallback(() => currentRoute(pages), [pages]);
  return useSyncExternalStore(subscribeRoute, read);
}
