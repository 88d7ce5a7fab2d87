// The "Hoje" page against the demo service: the demo player's day, a profile
// the service cannot give, live events, the Sync button and spending points.
import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { PHONE, WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { PAGES_DIR } from '../harness/paths.ts';
import { buttonsBelowTouchSize, pageContent } from '../harness/ui.ts';

const HOUR = 3_600_000;

const profileCard = (page: Page) => page.getByRole('img', { name: /^Nível \d+, rank / });
const failedBanner = (page: Page) => page.getByText(/^Registros incompletos: /);
const MISSING_PROFILE = 'Quorvel não encontrou o registro da sua conta. Verifique o data-layer.';

/**
 * Counts, per calling place (the first frames of its stack), the timer and
 * frame callbacks the page runs, in `window.__wakes`; `window.__wakes = {}`
 * starts a new count.
 */
const WAKE_COUNTER = `
(() => {
  window.__wakes = {};
  const place = () => (new Error().stack || '').split('\\n').slice(3, 6).map((line) => line.trim()).join(' < ');
  const counted = (kind, callback) => {
    if (typeof callback !== 'function') return callback;
    const key = kind + ' ' + place();
    return function (...args) {
      window.__wakes[key] = (window.__wakes[key] || 0) + 1;
      return callback.apply(this, args);
    };
  };
  for (const name of ['setTimeout', 'setInterval']) {
    const original = window[name];
    window[name] = (callback, ...rest) => original.call(window, counted(name, callback), ...rest);
  }
  const frame = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) => frame.call(window, counted('requestAnimationFrame', callback));
})();
`;

/** Stores a cached profile `hoursOld` hours old for the user before the page starts. */
function cachedProfile(userId: string, hoursOld: number, level: number): string {
  const entry = { at: Date.now() - hoursOld * HOUR, data: { level, exp: 10, exp_to_next: 100, rank: 'C' } };
  return `localStorage.setItem(${JSON.stringify(`sistema_cache_v1:${userId}:game:profile`)}, ${JSON.stringify(JSON.stringify(entry))});`;
}

/** Notes in `window.__syncEvents` every SYNC event the page's events stream receives. */
const SYNC_RECORDER = `
  window.__syncEvents = 0;
  const Native = window.EventSource;
  window.EventSource = class extends Native {
    constructor(url, init) {
      super(url, init);
      this.addEventListener("message", (e) => {
        if (String(e.data).includes('"event_type":"SYNC"')) window.__syncEvents += 1;
      });
    }
  };
`;

/** The records "Hoje" asks for, by a name for each; any other request is the shell's. */
const TODAY_REQUESTS: [string, RegExp][] = [
  ['profile', /^GET \/api\/v1\/game\/profile\//],
  ['penalties', /^GET \/api\/v1\/game\/penalties\//],
  ['daily', /^GET \/api\/v1\/game\/daily\//],
  ['skills', /^GET \/api\/v1\/game\/skills\//],
  ['shadows', /^GET \/api\/v1\/game\/shadows\//],
  ['missions', /^GET \/api\/v1\/game\/missions\//],
  ['quests', /^GET \/api\/v1\/game\/quests\//],
  ['expLog', /^GET \/api\/v1\/game\/exp\//],
  ['recurring', /^GET \/api\/v1\/game\/recurring\//],
  ['huntCards', /^GET \/api\/v1\/game\/pomodoro\/active-cards/],
  ['sync', /^POST \/api\/v1\/sync/],
];

test.describe('Hoje', () => {
  for (const [start, returning] of [
    ['a first start on this device', false],
    ['a returning user (the start page loads beside the session restore)', true],
  ] as const) {
    test(`${start}: loads each of its records once, and its own sync reloads nothing`, async ({
      openApp,
      page,
      service,
    }) => {
      const seen: { line: string; at: number }[] = [];
      page.on('request', (request) => {
        const url = new URL(request.url());
        if (url.origin !== service.origin || url.pathname.startsWith('/__test/')) return;
        seen.push({ line: `${request.method()} ${url.pathname}${url.search}`, at: Date.now() });
      });
      // The first profile answer waits until the events stream is alive, so on any machine the
      // stream's first SYNC finds the page's first load still running (a stream that comes alive
      // after a finished load rightly asks for a reload: changes may have been missed between).
      let heldOnce = false;
      await page.route('**/api/v1/game/profile/**', async (route) => {
        if (!heldOnce) {
          heldOnce = true;
          await page.getByText('AO VIVO', { exact: true }).waitFor({ timeout: 15_000 });
        }
        await route.continue();
      });
      const synced = page.waitForResponse((response) => response.url().endsWith('/api/v1/sync'));
      // A returning user, as on a desktop start: the last session's user is noted.
      const noted = `localStorage.setItem('notes_user', ${JSON.stringify(JSON.stringify(DEMO_PLAYER.user))});`;
      await openApp({ host: { session: DEMO_PLAYER }, initScript: (returning ? noted : '') + SYNC_RECORDER });
      await expect(page.getByRole('button', { name: /^Sync/ })).toHaveAttribute('title', /^Sincronizado às/);
      await synced;
      // Settled: no request for 1.5 s after the sync's answer, its SYNC event (when the stream had it) and the last request.
      let lastSync = Date.now();
      let syncEvents = 0;
      await expect
        .poll(
          async () => {
            const count = await page.evaluate(() => (window as unknown as { __syncEvents: number }).__syncEvents);
            if (count !== syncEvents) [syncEvents, lastSync] = [count, Date.now()];
            return Date.now() - Math.max(lastSync, ...seen.map((request) => request.at));
          },
          { timeout: 15_000 },
        )
        .toBeGreaterThanOrEqual(1_500);

      const today: Record<string, number> = {};
      for (const { line } of seen) {
        const name = TODAY_REQUESTS.find(([, pattern]) => pattern.test(line))?.[0];
        if (name) today[name] = (today[name] ?? 0) + 1;
      }
      expect(today, seen.map(({ line }) => line).join('\n')).toEqual(
        Object.fromEntries(TODAY_REQUESTS.map(([name]) => [name, 1])),
      );
    });
  }

  test("shows the demo player's day and passes the page check", async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    const { page } = app;
    await expect(page.getByRole('heading', { level: 1 })).toHaveText(/^(Bom dia|Boa tarde|Boa noite)\.$/);
    await expect(page.getByText(/^Nível 12 · \d+ pontos para o nível 13$/)).toBeVisible();
    await expect(profileCard(page)).toBeVisible();
    await expect(page.getByText('Próximo passo', { exact: true })).toBeVisible();
    await expect(page.getByText('DEBUFFS ATIVOS', { exact: true })).toBeVisible();
    await expect(page.getByRole('tab', { name: /^Metas/ })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Metas ativas' })).toBeVisible();
    // The secondary records arrived: the Sync button tells when.
    await expect(page.getByRole('button', { name: /^Sync/ })).toHaveAttribute('title', /^Sincronizado às \d\d:\d\d$/);
    await expect(failedBanner(page)).toHaveCount(0);
    // The whole page, cards below the fold included, for a person to look at.
    await page.screenshot({ path: join(PAGES_DIR, 'hoje-full.png'), fullPage: true });
    await checkPage(app, 'hoje');
  });

  test('at rest, nothing animates for ever and no timer repeats within 20 seconds', async ({ openApp, service }) => {
    test.setTimeout(90_000);
    // The new-level chip pulses; a pending day counts down.
    await service.stageGame('u-demo', { profile: { level: 20, ascension_completed: false } });
    const { page } = await openApp({ host: { session: DEMO_PLAYER }, initScript: WAKE_COUNTER });
    await expect(page.getByRole('button', { name: /^Sync/ })).toHaveAttribute('title', /^Sincronizado às/);
    await expect(page.getByText('NOVO NÍVEL DISPONÍVEL')).toBeVisible();
    await expect(page.getByText(/^restam \d+h \d\dm$/)).toBeVisible();
    // The background sync's reload ends shortly after the first records.
    await page.waitForTimeout(3_000);

    const endless = await page.evaluate(() =>
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getComputedTiming().endTime === Infinity)
        .map((animation) => {
          const target = (animation.effect as KeyframeEffect).target;
          return `${(animation as CSSAnimation).animationName} on ${target?.className}`;
        }),
    );
    expect(endless).toEqual([]);

    await page.evaluate(() => ((window as unknown as { __wakes: object }).__wakes = {}));
    await page.waitForTimeout(20_000);
    const wakes = await page.evaluate(() => (window as unknown as { __wakes: Record<string, number> }).__wakes);
    // A ticking countdown or a frame loop calls the same place many times.
    expect(Object.entries(wakes).filter(([, count]) => count > 1)).toEqual([]);
  });

  test('a new account sees every empty state', async ({ openApp }) => {
    const app = await openApp({ viewport: PHONE });
    const { page } = app;
    await expect(page.getByText('Nível 1 · 100 pontos para o nível 2')).toBeVisible();
    await expect(page.getByText('Nenhuma meta ativa no momento.')).toBeVisible();
    await expect(page.getByText('Habilidades serão desbloqueadas ao concluir tarefas.')).toBeVisible();
    await expect(page.getByText('Conclua tarefas de dificuldade 5 ou maior para liberar automações.')).toBeVisible();
    await checkPage(app, 'hoje-empty');
  });

  test.describe('when the service cannot give the profile', () => {
    for (const [hoursOld, cacheUsed] of [
      [3, true],
      [25, false],
    ] as const) {
      test(`a cache ${hoursOld} hours old is ${cacheUsed ? 'shown as stale' : 'not used'}`, async ({
        openApp,
        service,
      }) => {
        await service.fail({ method: 'GET', path: '/api/v1/game/profile/u-demo', status: 503 });
        const { page } = await openApp({
          host: { session: DEMO_PLAYER },
          initScript: cachedProfile('u-demo', hoursOld, 9),
        });
        // The rest of the page still loads.
        await expect(page.getByRole('heading', { name: 'Metas ativas' })).toBeVisible();
        if (cacheUsed) {
          await expect(page.getByText(/^Conexão instável: exibindo os últimos dados disponíveis/)).toBeVisible();
          await expect(profileCard(page)).toHaveAccessibleName(/^Nível 9, rank C/);
          await expect(failedBanner(page)).toHaveCount(0);
        } else {
          await expect(page.getByText(MISSING_PROFILE)).toBeVisible();
          await expect(failedBanner(page)).toHaveText('Registros incompletos: profile. Quorvel segue tentando.');
        }
      });
    }
  });

  test('a promoted automation raises a toast and enters the activity feed', async ({ openApp, service }) => {
    const { page } = await openApp({ host: { session: DEMO_PLAYER } });
    await expect(page.getByRole('heading', { name: 'Atividade recente' })).toBeVisible();
    await expect(page.getByRole('button', { name: /^Sync/ })).toHaveAttribute('title', /^Sincronizado às/);
    await service.pushEvent({
      event_type: 'SHADOW',
      event: 'PROMOTED',
      metadata: { name: 'Sentinela', to_rank: 'A' },
      user_id: 'u-demo',
    });
    const toasts = page.getByRole('status').getByRole('listitem');
    const promoted = toasts.filter({ hasText: '👑 Sentinela ascendeu ao rank A!' });
    await expect(promoted).toBeVisible();
    await expect(page.getByRole('listitem').filter({ hasText: 'Sentinela ascendeu ao rank A' }).first()).toBeVisible();

    // A second toast joins the first one instead of replacing it, and the two do not overlap.
    await service.pushEvent({
      event_type: 'INVENTORY',
      event: 'ITEM_OBTAINED',
      metadata: { name: 'Anel de Prata', rarity: 'RARO' },
      user_id: 'u-demo',
    });
    const item = toasts.filter({ hasText: '🎁 Item: Anel de Prata (RARO)' });
    await expect(item).toBeVisible();
    await expect(promoted).toBeVisible();
    const [first, second] = [await promoted.boundingBox(), await item.boundingBox()];
    expect(first && second && (first.y + first.height <= second.y || second.y + second.height <= first.y)).toBe(true);

    await promoted.getByRole('button', { name: 'Fechar aviso' }).click();
    await expect(page.getByText('👑 Sentinela ascendeu ao rank A!')).toHaveCount(0);
    await expect(item).toBeVisible();
  });

  test('on a phone, a toast rises above the open Mais sheet instead of lying on its buttons', async ({
    openApp,
    service,
  }) => {
    const { page } = await openApp({ viewport: PHONE, host: { session: DEMO_PLAYER } });
    await expect(page.getByRole('button', { name: /^Sync/ })).toHaveAttribute('title', /^Sincronizado às/);
    await page.getByRole('navigation', { name: 'Navegação inferior' }).getByRole('button', { name: 'Mais' }).click();
    const sheet = page.getByRole('dialog', { name: 'Mais' });
    await expect(sheet).toBeVisible();
    await service.pushEvent({
      event_type: 'SHADOW',
      event: 'PROMOTED',
      metadata: { name: 'Sentinela', to_rank: 'A' },
      user_id: 'u-demo',
    });
    const promoted = page.getByRole('status').getByRole('listitem').filter({ hasText: 'Sentinela ascendeu' });
    await expect(promoted).toBeVisible();
    const [toast, panel] = [await promoted.boundingBox(), await sheet.boundingBox()];
    expect(toast && panel && toast.y + toast.height <= panel.y).toBe(true);
  });

  test('Sync forces a sync and reloads the records', async ({ openApp, service }) => {
    const { page } = await openApp({ host: { session: DEMO_PLAYER } });
    const sync = page.getByRole('button', { name: /^Sync/ });
    await expect(sync).toHaveAttribute('title', /^Sincronizado às/);
    await service.stageGame('u-demo', { profile: { level: 13, exp: 0, exp_to_next: 1400 } });
    const forced = page.waitForRequest(
      (request) => request.method() === 'POST' && request.url().endsWith('/sync?force=true'),
    );
    await sync.click();
    await forced;
    await expect(page.getByText('Nível 13 · 1400 pontos para o nível 14')).toBeVisible();
  });

  test('spending attribute points updates the card', async ({ openApp, service }) => {
    await service.stageGame('u-demo', { profile: { unspent_points: 2, attributes: { INT: 14 } } });
    const { page } = await openApp({ host: { session: DEMO_PLAYER } });
    await page.getByRole('button', { name: '2 pontos de atributo para distribuir' }).click();
    await page.getByRole('button', { name: 'Adicionar ponto em INT' }).click();
    await page.getByRole('button', { name: 'Adicionar ponto em INT' }).click();
    await expect(page.getByRole('button', { name: 'Adicionar ponto em FOR' })).toBeDisabled();
    await page.getByRole('button', { name: 'Confirmar (2 pontos)' }).click();
    await expect(page.getByRole('button', { name: /pontos? de atributo para distribuir$/ })).toHaveCount(0);
    const int = page.locator('.qv-profile-card-attribute').filter({ has: page.getByText('INT', { exact: true }) });
    await expect(int.locator('dd')).toHaveText('16');
  });

  test('at 390 px every button of the page is at least 44 × 44', async ({ openApp, service }) => {
    // Unspent points and a pending level show every button the profile card has.
    await service.stageGame('u-demo', { profile: { level: 20, ascension_completed: false, unspent_points: 2 } });
    const { page } = await openApp({ viewport: PHONE, host: { session: DEMO_PLAYER } });
    await expect(page.getByRole('button', { name: /^Sync/ })).toHaveAttribute('title', /^Sincronizado às/);
    await expect(page.getByText('NOVO NÍVEL DISPONÍVEL')).toBeVisible();
    const main = pageContent(page);
    expect(await buttonsBelowTouchSize(main)).toEqual([]);
    await page.getByRole('button', { name: '2 pontos de atributo para distribuir' }).click();
    await expect(page.getByRole('button', { name: 'Adicionar ponto em INT' })).toBeVisible();
    expect(await buttonsBelowTouchSize(main)).toEqual([]);
  });
});
