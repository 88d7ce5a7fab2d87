import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ComponentType } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../host/testing/fake-host';
import type { NotificationPermission } from '../host';
import { CHUNK_RELOAD_KEY } from './chunk-guard';
import { lazyPage } from './lazy-page';
import { PageShell } from './page-shell';
import { samplePages } from './testing/sample-pages';

const pageOf = (id: string) => samplePages.byId(id) ?? samplePages.home;

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

const user = { name: '', email: 'bia@example.org' };

describe('page shell', () => {
  it('shows a page module that failed after its reload as the page error, keeping the shell', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    window.sessionStorage.setItem(CHUNK_RELOAD_KEY, '1700000000000');
    const Broken = lazyPage(() =>
      Promise.reject<{ default: ComponentType }>(new Error('Failed to fetch dynamically imported module')),
    );
    render(
      <PageShell pages={samplePages} page={pageOf('study')} user={user} onSignOut={() => {}} consoleAccess={false}>
        <Broken />
      </PageShell>,
    );
    const error = await screen.findByRole('alert');
    expect(error.textContent).toContain('Failed to fetch dynamically imported module');
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Trilhas de estudo');
    expect(screen.getByRole('navigation', { name: 'Navegação principal' })).toBeTruthy();
  });

  it('lists Console only with Console access', () => {
    render(
      <PageShell pages={samplePages} page={pageOf('admin')} user={user} onSignOut={() => {}} consoleAccess>
        <p>console</p>
      </PageShell>,
    );
    expect(screen.getByRole('link', { name: 'Console' }).getAttribute('aria-current')).toBe('page');
    expect(screen.getByText('ADMINISTRAÇÃO')).toBeTruthy();
  });

  it('offers the notification button while the host says "default", and asks on click', async () => {
    let current: NotificationPermission = 'default';
    host = installFakeHost({
      notification_permission: () => current,
      request_notification_permission: () => {
        current = 'granted';
        return 'granted';
      },
    });
    render(
      <PageShell pages={samplePages} page={pageOf('game')} user={user} onSignOut={() => {}} consoleAccess={false}>
        <p>hoje</p>
      </PageShell>,
    );
    const button = await screen.findByRole('button', { name: 'Ativar notificações' });
    await userEvent.click(button);
    await screen.findByText('hoje');
    expect(screen.queryByRole('button', { name: 'Ativar notificações' })).toBeNull();
    expect(host.calls.map((call) => call.command)).toContain('request_notification_permission');
  });

  it.each<['granted' | 'denied', { deadline: number }[]]>([
    ['granted', [{ deadline: 1_700_000_000_000 + 20 * 60_000 }]],
    ['denied', []],
  ])('arms the running session\'s alert once the user answers "%s"', async (answer, scheduled) => {
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000 + 60_000);
    window.localStorage.setItem(
      'cacada_ativa_v1',
      JSON.stringify({ cardId: 'c-1', cardName: 'Revisar PR', plannedMinutes: 20, startedAt: 1_700_000_000_000 }),
    );
    let current: NotificationPermission = 'default';
    host = installFakeHost({
      notification_permission: () => current,
      request_notification_permission: () => (current = answer),
      schedule_focus: () => null,
    });
    render(
      <PageShell pages={samplePages} page={pageOf('game')} user={user} onSignOut={() => {}} consoleAccess={false}>
        <p>hoje</p>
      </PageShell>,
    );
    await userEvent.click(await screen.findByRole('button', { name: 'Ativar notificações' }));
    await vi.waitFor(() =>
      expect(host?.calls.map((call) => call.command)).toContain('request_notification_permission'),
    );
    // Leave time for a late schedule call to arrive before counting.
    await new Promise((resolve) => setTimeout(resolve, 20));
    const sent = host.calls.filter((call) => call.command === 'schedule_focus').map((call) => call.args);
    window.localStorage.clear();
    expect(sent).toEqual(scheduled);
  });

  it('hides the notification button once the host says notifications are permitted', async () => {
    host = installFakeHost({ notification_permission: () => 'granted' });
    render(
      <PageShell pages={samplePages} page={pageOf('game')} user={user} onSignOut={() => {}} consoleAccess={false}>
        <p>hoje</p>
      </PageShell>,
    );
    await vi.waitFor(() => expect(screen.queryByRole('button', { name: 'Ativar notificações' })).toBeNull());
  });
});
