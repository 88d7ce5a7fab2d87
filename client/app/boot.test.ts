import { describe, expect, it, vi } from 'vitest';
import { createPageList, lazyPage, type PageEntry } from '../core/shell';
import { SAMPLE_PAGES } from '../core/shell/testing/sample-pages';
import { boot, BOOT_FAILED, preloadStartPage } from './boot';

describe('boot', () => {
  it('writes the failure into the page with role "alert" when it cannot start', () => {
    document.body.innerHTML = '';
    boot(null);
    expect(document.body.getAttribute('role')).toBe('alert');
    expect(document.body.textContent).toBe(`${BOOT_FAILED}elemento "root" ausente`);
    document.body.removeAttribute('role');
  });

  // Each page's module is asked for at most once, so every case names a page not loaded before.
  describe('start page preload', () => {
    const loaders = new Map<string, ReturnType<typeof vi.fn>>();
    const pages = createPageList(
      SAMPLE_PAGES.map((page): PageEntry => {
        const load = vi.fn(() => Promise.resolve({ default: () => null }));
        loaders.set(page.id, load);
        return { ...page, component: lazyPage(load) };
      }),
    );
    const asked = () => [...loaders].filter(([, load]) => load.mock.calls.length > 0).map(([id]) => id);

    it.each([
      ['a returning user, no fragment: the shell and the home page', '', true, [pages.home.id], true],
      ['a returning user, a page named: the shell and that page', '#/study', true, ['study'], true],
      ['a start with nobody noted: nothing beyond the sign-in page', '#/notes', false, [], false],
      ['the connection check: no page, no shell', '#/native-check', true, [], false],
    ])('%s', async (_case, hash, returning, expected, shellLoaded) => {
      for (const load of loaders.values()) load.mockClear();
      const shell = { preload: vi.fn(() => Promise.resolve()) };
      window.location.hash = hash;
      await preloadStartPage(pages, returning, shell);
      expect(asked()).toEqual(expected);
      expect(shell.preload).toHaveBeenCalledTimes(shellLoaded ? 1 : 0);
    });
  });
});
