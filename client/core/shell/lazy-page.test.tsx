import { act, fireEvent, render, screen } from '@testing-library/react';
import type { ComponentType } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CHUNK_RELOAD_KEY } from './chunk-guard';
import { lazyPage, preloadOnIntent } from './lazy-page';
import { PageErrorBoundary } from './page-error-boundary';

/** A module load the test resolves or rejects by hand, counting how often it was asked for. */
function manualModule() {
  const calls = { count: 0 };
  let settle: { resolve: (module: { default: ComponentType }) => void; reject: (error: Error) => void } | null = null;
  const load = () => {
    calls.count += 1;
    return new Promise<{ default: ComponentType }>((resolve, reject) => {
      settle = { resolve, reject };
    });
  };
  const resolve = () => settle?.resolve({ default: () => <p>página pronta</p> });
  const reject = () => settle?.reject(new Error('Failed to fetch dynamically imported module'));
  return { load, calls, resolve, reject };
}

afterEach(() => window.sessionStorage.clear());

describe('lazyPage', () => {
  it('draws a preloaded page in its first render, without the loading spinner', async () => {
    const module = manualModule();
    const Page = lazyPage(module.load);
    const preloaded = Page.preload();
    module.resolve();
    await preloaded;
    expect(Page.loaded).not.toBeNull();

    render(<Page />);
    // Synchronously there: no spinner, no wait for a later render.
    expect(screen.getByText('página pronta')).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
    expect(module.calls.count).toBe(1);
  });

  it('shows the spinner while the module loads and the page as soon as it is in, with one request', async () => {
    const module = manualModule();
    const Page = lazyPage(module.load);
    render(<Page />);
    expect(screen.getByRole('status', { name: 'Carregando' })).toBeTruthy();
    void Page.preload();
    await act(async () => module.resolve());
    expect(screen.getByText('página pronta')).toBeTruthy();
    expect(module.calls.count).toBe(1);
  });

  it('forgets a failed preload quietly; showing the page asks again and throws after the reload', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    window.sessionStorage.setItem(CHUNK_RELOAD_KEY, '1700000000000');
    const module = manualModule();
    const Page = lazyPage(module.load);
    const preloaded = Page.preload();
    module.reject();
    await expect(preloaded).resolves.toBeUndefined();
    expect(Page.loaded).toBeNull();

    render(
      <PageErrorBoundary>
        <Page />
      </PageErrorBoundary>,
    );
    expect(module.calls.count).toBe(2);
    await act(async () => module.reject());
    expect(screen.getByRole('alert').textContent).toContain('Failed to fetch dynamically imported module');
  });

  it('starts loading on pointing, focusing or pressing a navigation item', () => {
    for (const fire of [fireEvent.pointerEnter, fireEvent.focus, fireEvent.pointerDown]) {
      const module = manualModule();
      const Page = lazyPage(module.load);
      const { unmount } = render(<button {...preloadOnIntent(Page)}>Tarefas</button>);
      fire(screen.getByRole('button', { name: 'Tarefas' }));
      expect(module.calls.count).toBe(1);
      unmount();
    }
  });
});
