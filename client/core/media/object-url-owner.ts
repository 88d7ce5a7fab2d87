// Object URLs for service media. Audio, page images and clips need the bearer
// token, so they arrive as blobs and are shown from `blob:` URLs (WebKitGTK
// plays `blob:`, not the app scheme). Each URL holds its bytes until revoked;
// one owner creates them, counts what it holds and releases them, and never
// revokes a URL an element still plays.

/** The two functions of `URL` an owner uses (tests hand in fakes). */
export interface ObjectUrlApi {
  createObjectURL(blob: Blob): string;
  revokeObjectURL(url: string): void;
}

/** What an owner needs of an <audio>, <video> or <img> that may show one of its URLs. */
export type MediaElementLike = Pick<HTMLMediaElement, 'getAttribute' | 'removeAttribute'> &
  Partial<Pick<HTMLMediaElement, 'pause' | 'load'>>;

/**
 * Lets go of what an element plays: pause, drop `src`, then `load()` so the
 * engine closes its pipeline on the old URL instead of reading it after it is gone.
 */
export function detachMedia(media: MediaElementLike): void {
  media.pause?.();
  media.removeAttribute('src');
  media.load?.();
}

export interface ObjectUrlOwner {
  create(blob: Blob): string;
  /**
   * Revokes `url` (a URL it did not create, or one already released, is left
   * alone). `media`, when its `src` is still that URL, is detached first.
   */
  release(url: string, media?: MediaElementLike | null): void;
  /** Revokes every URL still held (the elements showing them are the caller's to detach). */
  releaseAll(): void;
  /** How many URLs it holds now. */
  readonly held: number;
}

export function createObjectUrlOwner(urls: ObjectUrlApi = URL): ObjectUrlOwner {
  const held = new Set<string>();
  return {
    create(blob) {
      const url = urls.createObjectURL(blob);
      held.add(url);
      return url;
    },
    release(url, media) {
      if (!held.delete(url)) return;
      if (media?.getAttribute('src') === url) detachMedia(media);
      urls.revokeObjectURL(url);
    },
    releaseAll() {
      for (const url of held) urls.revokeObjectURL(url);
      held.clear();
    },
    get held() {
      return held.size;
    },
  };
}

/** The owner of the main window's media URLs. */
export const objectUrls: ObjectUrlOwner = createObjectUrlOwner();
