import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HostError } from './host-error';
import { SAVE_URL_LIFETIME_MS, saveFile } from './save-file';
import { installFakeHost, type FakeHost } from './testing/fake-host';

let host: FakeHost | undefined;
const OBJECT_URL = 'blob:quorvel://localhost/3f2a';
let created: Blob[];
let revoked: string[];
let clicked: { href: string; download: string; inDocument: boolean }[];

beforeEach(() => {
  created = [];
  revoked = [];
  clicked = [];
  // jsdom has no object URLs and does not follow a clicked link.
  vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
    created.push(blob as Blob);
    return OBJECT_URL;
  });
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => revoked.push(url));
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    clicked.push({ href: this.href, download: this.download, inDocument: this.isConnected });
  });
});

afterEach(() => {
  host?.uninstall();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('saveFile', () => {
  it('announces the object URL with the name and flags, then downloads exactly that URL', async () => {
    host = installFakeHost();
    const map = new Blob(['<svg/>'], { type: 'image/svg+xml' });
    await saveFile(map, { name: 'mapa-da-aula.svg' });
    await saveFile(map, { name: 'arquivo.zip', private: true, openAfter: true });

    expect(host.saved).toEqual([
      { url: OBJECT_URL, name: 'mapa-da-aula.svg', private: false, openAfter: false },
      { url: OBJECT_URL, name: 'arquivo.zip', private: true, openAfter: true },
    ]);
    expect(created).toEqual([map, map]);
    expect(clicked).toEqual([
      { href: OBJECT_URL, download: 'mapa-da-aula.svg', inDocument: true },
      { href: OBJECT_URL, download: 'arquivo.zip', inDocument: true },
    ]);
    // The temporary link is gone again.
    expect(document.querySelectorAll('a[download]')).toHaveLength(0);
  });

  it('releases the object URL only once the engine has had time to read it', async () => {
    vi.useFakeTimers();
    host = installFakeHost();
    const saving = saveFile(new Blob(['x']), { name: 'legendas.srt' });
    await vi.runOnlyPendingTimersAsync();
    await saving;
    expect(clicked).toHaveLength(1);
    expect(revoked).toEqual([]);
    vi.advanceTimersByTime(SAVE_URL_LIFETIME_MS);
    expect(revoked).toEqual([OBJECT_URL]);
  });

  it('starts no download and releases the URL at once when the host refuses', async () => {
    host = installFakeHost({
      save_file: () => {
        throw new HostError('Invalid file name', 'invalid_arguments');
      },
    });
    await expect(saveFile(new Blob(['x']), { name: '../' })).rejects.toMatchObject({
      code: 'invalid_arguments',
    });
    expect(clicked).toEqual([]);
    expect(revoked).toEqual([OBJECT_URL]);
  });

  it('is refused to the focus window', async () => {
    window.__QUORVEL_WINDOW__ = 'focus';
    try {
      host = installFakeHost();
      await expect(saveFile(new Blob(['x']), { name: 'a.txt' })).rejects.toMatchObject({ code: 'denied' });
      expect(host.saved).toEqual([]);
      expect(clicked).toEqual([]);
    } finally {
      delete window.__QUORVEL_WINDOW__;
    }
  });
});
