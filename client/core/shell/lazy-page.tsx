// Page modules loaded on demand, without Suspense: a page whose module is
// already in (preloaded at start or on a navigation intent) renders at once;
// one still loading shows the page spinner and appears the moment it is
// resolved. Suspense would hold a revealed page back until 300 ms after its
// fallback first showed, and the page's requests with it.
import { useEffect, useState, type ComponentType, type ReactElement } from 'react';
import { loadWithReloadGuard } from './chunk-guard';
import { PageLoading } from './spinner';

/** A page component that can start loading its module before it is shown. */
export interface LazyPage<P extends object = object> {
  (props: P): ReactElement;
  /** Starts loading the module (once); settles when it is in or failed. Never rejects. */
  preload(): Promise<void>;
  /** The page's own component once its module is in. */
  readonly loaded: ComponentType<P> | null;
}

type Shown<P> = { component: ComponentType<P> } | { error: unknown } | null;

/** A page component loaded on demand; a failed module goes through the reload guard when the page is shown. */
export function lazyPage<P extends object>(load: () => Promise<{ default: ComponentType<P> }>): LazyPage<P> {
  let loaded: ComponentType<P> | null = null;
  let loading: Promise<ComponentType<P>> | null = null;
  // One request for the module; a failure is forgotten, so that the next try asks again.
  const fetchModule = (): Promise<ComponentType<P>> =>
    (loading ??= load().then(
      (module) => (loaded = module.default),
      (error: unknown) => {
        loading = null;
        throw error;
      },
    ));

  function Page(props: P) {
    const [shown, setShown] = useState<Shown<P>>(() => (loaded ? { component: loaded } : null));
    useEffect(() => {
      if (shown) return undefined;
      let current = true;
      loadWithReloadGuard(fetchModule).then(
        (component) => current && setShown({ component }),
        (error: unknown) => current && setShown({ error }),
      );
      return () => {
        current = false;
      };
    }, [shown]);
    if (shown === null) return <PageLoading />;
    if ('error' in shown) throw shown.error;
    const Component = shown.component;
    return <Component {...props} />;
  }

  return Object.defineProperties(Page, {
    preload: {
      value: () =>
        fetchModule().then(
          () => undefined,
          () => undefined,
        ),
    },
    loaded: { get: () => loaded },
  }) as unknown as LazyPage<P>;
}

/** Starts loading a page's module if it can be preloaded. */
export function preloadPage(component: ComponentType): Promise<void> {
  const preload = (component as Partial<LazyPage>).preload;
  return typeof preload === 'function' ? preload() : Promise.resolve();
}

/** Handlers for a navigation item: pointing at it, focusing or pressing it starts loading its page. */
export function preloadOnIntent(component: ComponentType): {
  onPointerEnter: () => void;
  onPointerDown: () => void;
  onFocus: () => void;
} {
  const start = () => void preloadPage(component);
  return { onPointerEnter: start, onPointerDown: start, onFocus: start };
}
