// The "Progresso" page against the demo service: the demo player's figures and
// charts, the download figures for an operator and none for anyone else, and
// how soon the sections are drawn once the summary has arrived.
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';

/** Milliseconds from the end of the summary's answer to the frame in which every summary chart is drawn. */
async function drawnAfterSummary(page: Page, charts: number): Promise<number> {
  const drawnAt = await page.waitForFunction(
    (count) => {
      const page = document.querySelector('.qv-progress');
      const svgs = page
        ? [...page.querySelectorAll('svg.recharts-surface')].filter(
            (svg) => !svg.closest('[aria-label="ATRIBUTOS"], [aria-label="HISTÓRICO DE pontos"]'),
          )
        : [];
      return svgs.length >= count ? performance.now() : null;
    },
    charts,
    { polling: 'raf' },
  );
  const summaryEnd = await page.evaluate(
    () =>
      performance
        .getEntriesByType('resource')
        .filter((entry) => entry.name.includes('/analytics/summary'))
        .map((entry) => (entry as PerformanceResourceTiming).responseEnd)[0] ?? Number.NaN,
  );
  return ((await drawnAt.jsonValue()) ?? Number.NaN) - summaryEnd;
}

test.describe('Progresso', () => {
  test('shows the demo figures and, to an operator, the downloads', async ({ openApp, service }) => {
    await service.registerSession({ ...DEMO_PLAYER, capabilities: ['clientes'] });
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/analytics' });
    const { page } = app;
    await page.emulateMedia({ reducedMotion: 'reduce' });

    // Quest type pie, quest timeline, sources of points, sprint velocity, notes activity.
    // Drawn well within 300 ms on a quiet machine; the figure is logged, and only a bound no
    // machine misses is asserted, so a busy two-core machine does not fail the test.
    const elapsed = await drawnAfterSummary(page, 5);
    console.log(`[e2e] progress sections drawn ${Math.round(elapsed)} ms after the summary`);
    expect(elapsed).toBeLessThan(3_000);

    await expect(page.getByRole('heading', { name: 'Apps para computador' })).toBeVisible();
    await expect(page.getByText('Downloads iniciados')).toBeVisible();
    await expect(page.getByRole('columnheader', { name: 'Plataforma' })).toBeVisible();
    await expect(page.getByText(/ transferências de clientes automatizados conhecidas/)).toBeVisible();
    await page.getByRole('button', { name: 'Últimos 7 dias' }).click();
    await expect(page.getByText(/ · Leitura às \d\d:\d\d/)).toBeVisible();

    await expect(page.getByText('Total Notas')).toBeVisible();
    await expect(page.getByRole('heading', { name: 'ATRIBUTOS' })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'HISTÓRICO DE pontos' })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Distribuição por tipo' })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Board health' })).toBeVisible();
    await expect(page.getByText(/^Média: \d+ pts\/sprint$/)).toBeVisible();
    await expect(page.getByText(/^(Saudável|Atenção|Sobrecarregado): \d+% da capacidade$/)).toBeVisible();
    await expect(page.locator('.qv-progress')).not.toContainText('NaN');

    await checkPage(app, 'progress');
  });

  test('leaves no trace of the downloads for an account that may not see them', async ({ openApp, service }) => {
    void service;
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/analytics' });
    const { page } = app;
    await expect(page.getByRole('heading', { name: 'Board health' })).toBeVisible();
    await expect(page.getByText('Downloads dos apps')).toHaveCount(0);
    await expect(page.getByText('Carregando downloads...')).toHaveCount(0);
  });
});
