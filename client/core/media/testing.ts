// Fakes for tests of media code: object URLs that are counted, and a media
// element whose play() answers as the test says and whose calls are recorded.
import type { ObjectUrlApi } from './object-url-owner';

/** `URL.createObjectURL`/`revokeObjectURL` stand-ins; `live` holds the URLs not yet revoked. */
export function fakeObjectUrls(log: string[] = []) {
  let next = 0;
  const live = new Set<string>();
  const created: Blob[] = [];
  const api: ObjectUrlApi = {
    createObjectURL(blob) {
      const url = `blob:quorvel://localhost/${++next}`;
      live.add(url);
      created.push(blob);
      return url;
    },
    revokeObjectURL(url) {
      live.delete(url);
      log.push(`revoke ${url}`);
    },
  };
  return { api, live, created, log };
}

/** An audio element: `log` records pause, load and the src changes; `answer` is what play() does. */
export function fakeAudio(log: string[] = [], answer: () => Promise<void> = () => Promise.resolve()) {
  const attributes = new Map<string, string>();
  const audio = {
    log,
    answer,
    play: () => audio.answer(),
    pause: () => void log.push('pause'),
    load: () => void log.push('load'),
    getAttribute: (name: string) => attributes.get(name) ?? null,
    setAttribute: (name: string, value: string) => void attributes.set(name, value),
    removeAttribute: (name: string) => {
      attributes.delete(name);
      log.push(`remove ${name}`);
    },
  };
  return audio;
}

/** An error as the engine names it (NotAllowedError, AbortError…). */
export const domError = (name: string) => new DOMException(name, name);
