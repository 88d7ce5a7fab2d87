import { useLayoutEffect, useState, type RefObject } from 'react';
import { objectUrls, type MediaElementLike, type ObjectUrlOwner } from './object-url-owner';

export interface ObjectUrlHookOptions {
  /** The element that shows the URL: detached before the URL is released. */
  media?: RefObject<MediaElementLike | null>;
  owner?: ObjectUrlOwner;
}

/**
 * An object URL for `blob`, released when the blob changes or the component
 * goes; null without a blob. A layout effect, because its clean-up runs before
 * React lets go of the element's ref, so the element can still be detached.
 */
export function useObjectUrl(
  blob: Blob | null | undefined,
  { media, owner = objectUrls }: ObjectUrlHookOptions = {},
): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useLayoutEffect(() => {
    if (!blob) {
      setUrl(null);
      return;
    }
    const created = owner.create(blob);
    setUrl(created);
    // Read at clean-up on purpose: the element may have been rendered after the URL, and a
    // layout clean-up still sees the ref (React detaches it afterwards).
    // eslint-disable-next-line react-hooks/exhaustive-deps
    return () => owner.release(created, media?.current);
  }, [blob, owner, media]);
  return url;
}
