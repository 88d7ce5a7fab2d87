import { useLayoutEffect, useState, type RefObject } from 'react';
import { request as serviceRequest, type RequestFunction } from '../api';
import type { MediaCache } from './media-cache';
import { objectUrls, type MediaElementLike, type ObjectUrlOwner } from './object-url-owner';

export const EMPTY_MEDIA = 'O serviço não enviou este arquivo. Tente novamente.';

export interface MediaUrlState {
  url: string | null;
  loading: boolean;
  /** The failure of the latest fetch (the request path's `ApiError`), to be shown. */
  error: Error | null;
}

export interface MediaUrlOptions {
  /** Keeps fetched media across paths (a narration's parts, a reader's pages); without one each URL lives with the hook. */
  cache?: MediaCache;
  media?: RefObject<MediaElementLike | null>;
  /** A bound of the request's own instead of the request path's blob bound. */
  timeoutMs?: number;
  request?: RequestFunction;
  owner?: ObjectUrlOwner;
}

const IDLE: MediaUrlState = { url: null, loading: false, error: null };

/**
 * The media at service `path`, fetched with the session's token and shown from
 * an object URL; null `path` shows nothing. Only the latest path's answer is
 * kept: a change aborts the previous fetch and drops its answer if it still
 * comes. The URL (or the cache lease) is released on change and on unmount,
 * after the element showing it was detached.
 */
export function useMediaUrl(
  path: string | null,
  { cache, media, timeoutMs, request = serviceRequest, owner = objectUrls }: MediaUrlOptions = {},
): MediaUrlState {
  const [state, setState] = useState<MediaUrlState>(IDLE);
  useLayoutEffect(() => {
    if (!path) {
      setState(IDLE);
      return;
    }
    let release: ((media: MediaElementLike | null | undefined) => void) | null = null;
    let current = true;
    const controller = new AbortController();
    const show = (url: string, releaseUrl: typeof release) => {
      release = releaseUrl;
      setState({ url, loading: false, error: null });
    };

    const hit = cache?.lease(path);
    if (hit) show(hit.url, (element) => hit.release(element));
    else {
      setState({ url: null, loading: true, error: null });
      request<Blob | null>(path, { responseType: 'blob', signal: controller.signal, timeoutMs }).then(
        (blob) => {
          if (!current) return;
          if (!blob) return setState({ url: null, loading: false, error: new Error(EMPTY_MEDIA) });
          if (cache) {
            const lease = cache.put(path, blob);
            show(lease.url, (element) => lease.release(element));
          } else {
            const url = owner.create(blob);
            show(url, (element) => owner.release(url, element));
          }
        },
        (error: unknown) => {
          if (!current) return;
          setState({ url: null, loading: false, error: error instanceof Error ? error : new Error(String(error)) });
        },
      );
    }
    return () => {
      current = false;
      controller.abort();
      // Read at clean-up on purpose: the element may have been rendered after the URL, and a
      // layout clean-up still sees the ref (React detaches it afterwards).
      // eslint-disable-next-line react-hooks/exhaustive-deps
      release?.(media?.current);
    };
  }, [path, cache, media, timeoutMs, request, owner]);
  return state;
}
