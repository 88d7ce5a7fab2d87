import { join } from 'node:path';
import { expect, test } from '../harness/fixtures.ts';
import { OUT_DIR } from '../harness/paths.ts';

const FOCUS_WINDOW = { width: 460, height: 64 };
const RECORD_KEY = 'cacada_ativa_v1';

/** Runs before page scripts: marks the window as the host does and stores a session started 61 s ago. */
const focusWindowWithSession = `
  window.__QUORVEL_WINDOW__ = 'focus';
  localStorage.setItem(${JSON.stringify(RECORD_KEY)}, JSON.stringify({
    cardId: "c-1",
    cardName: "(3) Revisar o relatório [25min]",
    plannedMinutes: 20,
    startedAt: Date.now() - 61000,
    url: "",
  }));
`;

test.describe('focus window', () => {
  test('shows the running session in a transparent 460×64 window, follows its record and sends its actions', async ({
    openApp,
  }) => {
    const { page, host } = await openApp({
      viewport: FOCUS_WINDOW,
      host: { session: null },
      initScript: focusWindowWithSession,
    });
    const pill = page.getByRole('status', { name: /^Sessão de foco: Revisar o relatório, 18:5\d$/ });
    await expect(pill).toBeVisible();
    await expect(pill.getByText('FOCO', { exact: true })).toHaveCount(1);
    await expect(pill.getByText(/^\d\d:\d\d$/)).toHaveText(/^18:5\d$/);

    // The pill fills the window less an 8 px margin; the page around it is see-through and still.
    expect(await pill.boundingBox()).toEqual({ x: 8, y: 8, width: 444, height: 48 });
    const page_ = await page.evaluate(() => ({
      html: getComputedStyle(document.documentElement).backgroundColor,
      body: getComputedStyle(document.body).backgroundColor,
      overflow: getComputedStyle(document.body).overflow,
      scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
    }));
    expect(page_).toEqual({ html: 'rgba(0, 0, 0, 0)', body: 'rgba(0, 0, 0, 0)', overflow: 'hidden', scrolls: false });
    await page.screenshot({ path: join(OUT_DIR, 'focus-window.png'), omitBackground: true });

    await pill.getByRole('button', { name: 'Registrar' }).click();
    await expect
      .poll(async () => (await host.calls('focus_widget_action')).map((c) => c.args))
      .toEqual([{ action: 'seal' }]);

    // Pressing the pill outside its buttons hands the move to the window manager.
    await pill.getByText('FOCO', { exact: true }).click();
    await expect.poll(async () => (await host.calls('start_window_drag')).map((c) => c.args)).toEqual([{}]);

    // The main window moves the start back: the page follows within its one-second refresh.
    await page.evaluate((key) => {
      const record = JSON.parse(localStorage.getItem(key) ?? '{}') as { startedAt: number };
      record.startedAt = Date.now() - 20 * 60_000 - 5_000;
      localStorage.setItem(key, JSON.stringify(record));
    }, RECORD_KEY);
    const expired = page.getByRole('status', { name: /^Sessão de foco: Revisar o relatório, \+00:0\d$/ });
    await expect(expired).toBeVisible();
    await expect(expired.getByText('EXPIROU', { exact: true })).toHaveCount(1);
    // Once expired the progress line runs the full width (after its width transition).
    await expect
      .poll(() =>
        page.evaluate(() => {
          const line = document.querySelector('.qv-focus-progress > span');
          const track = line?.parentElement;
          return line && track
            ? Math.abs(line.getBoundingClientRect().width - track.getBoundingClientRect().width)
            : Infinity;
        }),
      )
      .toBeLessThan(0.5);
    await page.screenshot({ path: join(OUT_DIR, 'focus-window-expired.png'), omitBackground: true });

    // The session ended in the main window: the pill offers only to close the window.
    await page.evaluate((key) => localStorage.removeItem(key), RECORD_KEY);
    const empty = page.getByRole('status', { name: 'Sem sessão de foco', exact: true });
    await expect(empty.getByText('Sem sessão de foco em curso', { exact: true })).toBeVisible();
    await page.screenshot({ path: join(OUT_DIR, 'focus-window-empty.png'), omitBackground: true });
    await empty.getByRole('button', { name: 'Fechar', exact: true }).click();
    await expect
      .poll(async () => (await host.calls('focus_widget_action')).map((c) => c.args))
      .toEqual([{ action: 'seal' }, { action: 'hide' }]);
  });
});
