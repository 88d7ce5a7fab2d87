import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { NARROW, WIDE } from '../harness/app.ts';
import { DEMO_SESSION } from '../harness/fake-host.ts';
import { expect, test } from '../harness/fixtures.ts';
import { OUT_DIR } from '../harness/paths.ts';
import { sideNav, signIn, signInHeading } from '../harness/ui.ts';

const DEMO = { email: 'demo@quorvel.app', password: 'quorvel-demo' };

// Records, in the page, every label the events indicator shows (with the time
// it appeared) and every message the page's event streams receive.
const RECORDER = `
  window.__indicator = [];
  window.__streamMessages = [];
  const read = () => {
    const el = document.querySelector('[title^="Canal de eventos do Sistema: "]');
    return el ? el.textContent : "off";
  };
  const note = () => {
    const label = read();
    const last = window.__indicator[window.__indicator.length - 1];
    if (!last || last.label !== label) window.__indicator.push({ label, at: Date.now() });
  };
  new MutationObserver(note).observe(document, { subtree: true, childList: true, characterData: true });
  const Native = window.EventSource;
  window.EventSource = class extends Native {
    constructor(url, init) {
      super(url, init);
      this.addEventListener("message", (e) => window.__streamMessages.push(e.data));
    }
  };
`;

interface Seen {
  label: string;
  at: number;
}

const indicator = (page: Page) => page.getByTitle(/^Canal de eventos do Sistema: /);
const labels = async (page: Page) => (await page.evaluate('window.__indicator.slice()')) as Seen[];

async function expectLabel(page: Page, label: string, timeout = 10_000): Promise<void> {
  await expect(indicator(page)).toHaveText(label, { timeout });
}

// These tests stop, restart and reset the service; it is this worker's own, so no other test sees it.
test.describe.configure({ timeout: 180_000 });

test.describe('events stream indicator', () => {
  test('shows AO VIVO, then RECONECTANDO and CONEXÃO INSTÁVEL while the service is down, and AO VIVO again when it returns', async ({
    openApp,
    service,
  }) => {
    const { page, screenshot } = await openApp({ viewport: WIDE, initScript: RECORDER });
    await expectLabel(page, 'AO VIVO');
    await expect(indicator(page)).toHaveAttribute('title', 'Canal de eventos do Sistema: ao vivo');
    await page.getByRole('banner').screenshot({ path: join(OUT_DIR, 'header-live.png') });
    await screenshot('stream-live');

    const stopped = Date.now();
    await service.stop();
    await expectLabel(page, 'RECONECTANDO', 5_000);
    await page.getByRole('banner').screenshot({ path: join(OUT_DIR, 'header-reconnecting.png') });
    await expectLabel(page, 'CONEXÃO INSTÁVEL', 20_000);
    await expect(indicator(page)).toHaveAttribute('title', 'Canal de eventos do Sistema: conexão instável');
    await page.getByRole('banner').screenshot({ path: join(OUT_DIR, 'header-degraded.png') });

    // Back on the same port; the restarted service knows nobody until told.
    await service.start();
    await service.registerSession(DEMO_SESSION);
    const restarted = Date.now();
    await expectLabel(page, 'AO VIVO', 20_000);
    await expect(sideNav(page), 'still signed in').toHaveCount(1);

    const seen = await labels(page);
    const after = seen.filter((s) => s.at >= stopped);
    expect(
      after.map((s) => s.label),
      'the indicator never showed CONECTANDO during the back-off',
    ).toEqual(['RECONECTANDO', 'CONEXÃO INSTÁVEL', 'AO VIVO']);
    const [reconnecting, degraded, live] = after as [Seen, Seen, Seen];
    const timings = {
      reconnectingAfterStopMs: reconnecting.at - stopped,
      degradedAfterReconnectingMs: degraded.at - reconnecting.at,
      restartedAfterStopMs: restarted - stopped,
      liveAfterRestartMs: live.at - restarted,
      liveAfterReconnectingMs: live.at - reconnecting.at,
    };
    writeFileSync(join(OUT_DIR, 'live-timings.json'), `${JSON.stringify(timings, null, 2)}\n`);
    process.stderr.write(`[e2e] events stream timings: ${JSON.stringify(timings)}\n`);
    // Degraded after 15 s of trouble (the clock starts at the first error, a moment before the label).
    const degradedAfter = degraded.at - reconnecting.at;
    expect(degradedAfter >= 14_500 && degradedAfter <= 16_500, JSON.stringify(timings)).toBe(true);
    // The attempts come 1, 3, 7, 15, 30 s after the first error; the one after the restart succeeds.
    const attempts = [1000, 3000, 7000, 15_000, 30_000, 45_000];
    const sinceTrouble = live.at - reconnecting.at;
    expect(
      attempts.some((a) => sinceTrouble >= a - 500 && sinceTrouble <= a + 2500),
      `came back ${sinceTrouble} ms after the trouble, off the back-off schedule ${JSON.stringify(timings)}`,
    ).toBe(true);
  });

  test('ignores a message that is not JSON and keeps the same connection', async ({ openApp, service }) => {
    const { page } = await openApp({ viewport: WIDE, initScript: RECORDER });
    await expectLabel(page, 'AO VIVO');
    const before = await service.streams();
    expect(before.open).toBe(1);

    await service.pushRaw('{"event_type": "CARD",');
    await service.pushEvent({ event_type: 'CARD', event: 'PROMOTED', metadata: { card_id: 'c-1' } });
    // The page's own background sync may publish a SYNC event meanwhile; only the two pushed here count.
    const messages = async () =>
      ((await page.evaluate('window.__streamMessages.slice()')) as string[]).filter(
        (message) => !message.includes('"event_type":"SYNC"'),
      );
    await expect.poll(async () => (await messages()).length).toBe(2);
    const received = await messages();
    expect(received[0]).toBe('{"event_type": "CARD",');
    expect((JSON.parse(received[1] ?? '{}') as { event: string }).event).toBe('PROMOTED');

    await page.waitForTimeout(1500);
    await expect(indicator(page)).toHaveText('AO VIVO');
    expect((await labels(page)).map((s) => s.label).slice(-1)).toEqual(['AO VIVO']);
    const after = await service.streams();
    expect(after.opened, 'no reconnection').toBe(before.opened);
    expect(after.open).toBe(1);
  });

  test('shows RECONECTANDO at once on a degraded status and AO VIVO on the next live one', async ({
    openApp,
    service,
  }) => {
    const { page } = await openApp({ viewport: WIDE, initScript: RECORDER });
    await expectLabel(page, 'AO VIVO');
    const shownBefore = (await labels(page)).length;
    await service.streamStatus('degraded');
    // Read from the recorded labels: a heartbeat's "live" may follow the degraded notice at once.
    await expect
      .poll(async () => (await labels(page)).slice(shownBefore).map((seen) => seen.label), { timeout: 2_000 })
      .toContain('RECONECTANDO');
    await service.streamStatus('live');
    await expectLabel(page, 'AO VIVO', 2_000);
    expect((await service.streams()).opened, 'the connection itself stayed').toBe(1);
  });

  test('reconnects after the connection drops while the service refuses for a while', async ({ openApp, service }) => {
    const { page } = await openApp({ viewport: WIDE, initScript: RECORDER });
    await expectLabel(page, 'AO VIVO');
    await service.refuseStreams(2_000);
    const dropped = Date.now();
    await service.dropStreams();
    await expectLabel(page, 'RECONECTANDO', 3_000);
    await expectLabel(page, 'AO VIVO', 10_000);
    const live = (await labels(page)).at(-1) as Seen;
    // Attempt 1 (after 1 s) is refused; attempt 2 (3 s after the drop) gets through.
    const liveAfter = live.at - dropped;
    expect(liveAfter >= 2_500 && liveAfter < 6_000, `live again after ${liveAfter} ms`).toBe(true);
    expect((await service.streams()).opened).toBe(2);
  });

  test('hides the indicator on a narrow window while the stream stays connected', async ({ openApp, service }) => {
    const { page } = await openApp({ viewport: NARROW, initScript: RECORDER });
    await expect.poll(async () => (await service.streams()).open).toBe(1);
    await expect(page.getByRole('navigation', { name: 'Navegação inferior' })).toBeVisible();
    await expect(indicator(page)).toHaveCount(0);
  });
});

test.describe('sessions and the events stream', () => {
  test('signs out when the stream answers auth-expired', async ({ openApp, service }) => {
    const { page, host } = await openApp({ viewport: WIDE, initScript: RECORDER });
    await expectLabel(page, 'AO VIVO');
    // The service forgets every token; the next connection is refused.
    await service.reset();
    await service.dropStreams();
    await expect(signInHeading(page)).toBeVisible();
    await expect.poll(() => host.vault()).toBeNull();
    expect(await host.calls('delete_session')).toHaveLength(1);
    await expect(indicator(page)).toHaveCount(0);
    await page.waitForTimeout(2500);
    expect((await service.streams()).open, 'no stream is opened while signed out').toBe(0);
  });

  test('closes the stream on sign-out and opens one for the next account', async ({ openApp, service }) => {
    const { page } = await openApp({ viewport: WIDE, initScript: RECORDER });
    await expectLabel(page, 'AO VIVO');
    expect((await service.streams()).users).toEqual([DEMO_SESSION.user.user_id]);
    await sideNav(page).getByRole('button', { name: 'Sair', exact: true }).click();
    await expect(signInHeading(page)).toBeVisible();
    await expect.poll(async () => (await service.streams()).open).toBe(0);
    await signIn(page, DEMO.email, DEMO.password);
    await expectLabel(page, 'AO VIVO');
    expect((await service.streams()).users).toEqual(['u-demo']);
  });

  test('drops an answer that arrives after a sign-out (499) instead of signing the next session out', async ({
    openApp,
    service,
    context,
  }) => {
    // The console check made at sign-in answers 401, but that answer is held back
    // until the user has signed out and in again.
    await service.fail({ method: 'GET', path: '/api/v1/admin/access', status: 401, times: 1 });
    let releaseLate = () => {};
    const lateReleased = new Promise<void>((resolve) => (releaseLate = resolve));
    let checks = 0;
    await context.route(`${service.apiBase}/admin/access`, async (route) => {
      if (route.request().method() !== 'GET' || checks++ > 0) return route.continue();
      const answer = await route.fetch();
      await lateReleased;
      // The page may have given up on the request meanwhile.
      await route.fulfill({ response: answer }).catch(() => undefined);
    });
    const { page, host } = await openApp({ viewport: WIDE, initScript: RECORDER });
    await expect(sideNav(page)).toBeVisible();
    await expect.poll(() => checks, 'the first console check is held').toBe(1);

    await sideNav(page).getByRole('button', { name: 'Sair', exact: true }).click();
    await expect(signInHeading(page)).toBeVisible();
    await signIn(page, DEMO.email, DEMO.password);
    await expect(sideNav(page)).toBeVisible();
    releaseLate();

    // Both console checks have been answered: the held 401 and the new account's.
    const answers = () =>
      page.evaluate(() =>
        (performance.getEntriesByType('resource') as PerformanceResourceTiming[])
          .filter((e) => e.name.endsWith('/api/v1/admin/access'))
          .map((e) => e.responseStatus)
          .sort(),
      );
    await expect.poll(answers).toEqual([200, 401]);
    await page.waitForTimeout(300);
    await expect(sideNav(page), 'the new session is still signed in').toHaveCount(1);
    expect(await host.calls('delete_session'), 'signed out once, by the user').toHaveLength(1);
    const vault = JSON.parse((await host.vault()) ?? 'null') as { user: { email: string } } | null;
    expect(vault?.user.email).toBe(DEMO.email);
  });
});
