import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { BottomNav } from './bottom-nav';
import type { PageId } from './page-list';
import { samplePages } from './testing/sample-pages';

function renderNav(current: PageId = 'game', onSignOut = vi.fn()) {
  render(
    <>
      <p>conteúdo da página</p>
      <BottomNav pages={samplePages} current={current} consoleAccess={false} onSignOut={onSignOut} />
    </>,
  );
  return { onSignOut, more: screen.getByRole('button', { name: 'Mais' }) };
}

const sheet = () => screen.queryByRole('dialog', { name: 'Mais' });

describe('bottom navigation', () => {
  it('has the four main pages and "Mais", marking the current one', () => {
    renderNav('board');
    const nav = screen.getByRole('navigation', { name: 'Navegação inferior' });
    expect([...nav.querySelectorAll('button')].map((b) => b.textContent)).toEqual([
      'Hoje',
      'Tarefas',
      'Assistente',
      'Estudo',
      'Mais',
    ]);
    expect(screen.getByRole('button', { name: 'Tarefas' })).toHaveProperty('ariaCurrent', 'page');
  });

  it.each<[PageId, 'page' | null]>([
    ['memories', 'page'],
    ['integrations', 'page'],
    ['board', null],
    ['game', null],
  ])('marks "Mais" as the current entry on %s: %s', (page, expected) => {
    const { more } = renderNav(page);
    expect(more.getAttribute('aria-current')).toBe(expected);
  });

  it('highlights "Mais" while its sheet is open, without calling it the current page', async () => {
    const { more } = renderNav('board');
    await userEvent.click(more);
    expect(more.className).toContain('qv-active');
    expect(more.getAttribute('aria-current')).toBeNull();
  });

  it.each<[string, (more: HTMLElement) => Promise<void>]>([
    [
      'Escape',
      async () => {
        await userEvent.keyboard('{Escape}');
      },
    ],
    ['a click outside it', () => userEvent.click(screen.getByText('conteúdo da página'))],
    ['a second press of "Mais"', (more) => userEvent.click(more)],
    ['native:back', async () => void fireEvent(window, new Event('native:back', { cancelable: true }))],
  ])('closes the sheet on %s', async (_case, close) => {
    const { more } = renderNav();
    await userEvent.click(more);
    expect(sheet()).not.toBeNull();
    await close(more);
    expect(sheet()).toBeNull();
  });

  it('claims native:back so that nothing else closes too, and leaves an already claimed one alone', async () => {
    const { more } = renderNav();
    await userEvent.click(more);

    const claimed = new Event('native:back', { cancelable: true });
    claimed.preventDefault();
    fireEvent(window, claimed);
    expect(sheet()).not.toBeNull();

    const back = new Event('native:back', { cancelable: true });
    fireEvent(window, back);
    expect(back.defaultPrevented).toBe(true);
    expect(sheet()).toBeNull();
  });

  it('goes to the chosen page and closes', async () => {
    const { more } = renderNav();
    await userEvent.click(more);
    await userEvent.click(screen.getByRole('button', { name: 'Sobre você' }));
    expect(window.location.hash).toBe('#/memories');
    expect(sheet()).toBeNull();
  });

  it('signs out from the sheet', async () => {
    const { more, onSignOut } = renderNav();
    await userEvent.click(more);
    await userEvent.click(screen.getByRole('button', { name: 'Sair' }));
    expect(onSignOut).toHaveBeenCalledOnce();
    expect(sheet()).toBeNull();
  });
});
