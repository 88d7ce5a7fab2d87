// The Paper Review page against the demo service: a PDF the test writes is
// imported for real (the service extracts it with poppler), shows in the
// library, opens in the PDF stage, takes a highlight and an ink stroke, and
// both are there after a reload.
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import type { DemoService } from '../harness/service.ts';

/** A one-page PDF with two text lines, written by hand with its cross-reference table. */
function tinyPdf(title: string, lines: string[]): Buffer {
  const content = lines.map((text, i) => `BT /F1 14 Tf 72 ${700 - i * 60} Td (${text}) Tj ET`).join('\n');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    `<< /Title (${title}) >>`,
  ];
  let out = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) out += `${String(offset).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R /Info 6 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

/** A paper test control of the demo service. */
async function paperControl(service: DemoService, name: string, body: object): Promise<unknown> {
  const res = await fetch(`${service.origin}/__test/papers/${name}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`/__test/papers/${name} answered ${res.status}`);
  return res.json();
}

/** An element by selector, and by its text when given. */
interface Target {
  selector: string;
  text?: string;
  /** A loaded image: complete with its pixels. */
  image?: boolean;
}

/**
 * Measured in the page: milliseconds from clicking `click` (or going to a hash) until `done` is
 * there, and the animation frames that passed (0: already there when the click returned).
 */
function timeInPage(
  page: Page,
  click: Target | { hash: string },
  done: Target,
): Promise<{ ms: number; frames: number }> {
  return page.evaluate(
    ([clickTarget, doneTarget]) =>
      new Promise<{ ms: number; frames: number }>((resolve, reject) => {
        const find = (t: Target) =>
          [...document.querySelectorAll<HTMLElement>(t.selector)].find(
            (el) =>
              (t.text === undefined || el.textContent?.includes(t.text)) &&
              (!t.image || ((el as HTMLImageElement).complete && (el as HTMLImageElement).naturalWidth > 0)),
          );
        const t0 = performance.now();
        if ('hash' in clickTarget) location.hash = clickTarget.hash;
        else {
          const button = find(clickTarget);
          if (!button) return reject(new Error(`nothing to click: ${clickTarget.selector}`));
          button.click();
        }
        let frames = 0;
        const check = () => {
          if (find(doneTarget)) resolve({ ms: Math.round((performance.now() - t0) * 10) / 10, frames });
          else if (performance.now() - t0 > 20_000) reject(new Error(`never shown: ${doneTarget.selector}`));
          else {
            frames += 1;
            requestAnimationFrame(check);
          }
        };
        check();
      }),
    [click, done] as const,
  );
}

test.describe('Paper Review', () => {
  test('imports a real PDF, annotates it in the stage and finds the annotations after a reload', async ({
    openApp,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/papers' });
    const { page } = app;
    await expect(page.getByText('Sua biblioteca (3)')).toBeVisible();

    await page.getByTestId('paper-file').setInputFiles({
      name: 'ondas.pdf',
      mimeType: 'application/pdf',
      buffer: tinyPdf('Ondas do Teste E2E', [
        'A onda viaja pela corda esticada.',
        'Os modos normais somam a vibracao.',
      ]),
    });
    await expect(page.getByText('Sua biblioteca (4)')).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Ondas do Teste E2E' })).toBeVisible();

    await page.getByRole('button', { name: 'Estudar com o Professor no PDF' }).click();
    const stage = page.getByRole('dialog');
    const sheet = stage.getByTestId('paper-sheet');
    await expect(stage.getByRole('img', { name: 'Página 1 de 1' })).toBeVisible();

    await stage.getByRole('button', { name: 'Grifar' }).click();
    const box = (await sheet.boundingBox())!;
    await page.mouse.move(box.x + box.width * 0.1, box.y + box.height * 0.5);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.5, box.y + box.height * 0.56, { steps: 4 });
    await page.mouse.up();
    await stage.getByRole('button', { name: 'Escrever' }).click();
    await page.mouse.move(box.x + box.width * 0.2, box.y + box.height * 0.35);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.4, box.y + box.height * 0.4, { steps: 6 });
    await page.mouse.up();
    await expect(sheet.locator('.paper-user-highlight')).toHaveCount(1);
    await expect(sheet.locator('.paper-stage-ink path[data-annotation]')).toHaveCount(1);
    await expect(stage.getByText('Não salvo')).toHaveCount(0);

    await page.reload();
    await page.getByRole('button', { name: /Ondas do Teste E2E/ }).click();
    await page.getByRole('button', { name: 'Estudar com o Professor no PDF' }).click();
    const again = page.getByRole('dialog').getByTestId('paper-sheet');
    await expect(again.locator('.paper-user-highlight')).toHaveCount(1);
    await expect(again.locator('.paper-stage-ink path[data-annotation]')).toHaveCount(1);
    await checkPage(app, 'papers-stage');

    // "PDF bruto" hands the file to the host, to be opened with the desktop's viewer.
    await page.getByRole('dialog').getByRole('button', { name: 'PDF bruto' }).click();
    await expect.poll(async () => (await app.host.saved())[0]?.size ?? 0).toBeGreaterThan(100);
    const [saved] = await app.host.saved();
    expect(saved).toMatchObject({ openAfter: true, type: 'application/pdf' });
    expect(saved?.name).toMatch(/\.pdf$/);
  });

  test('the library and overview of the seeded papers', async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/papers' });
    const { page } = app;
    await expect(page.getByText('Sua biblioteca (3)')).toBeVisible();
    await expect(page.getByText('Sem aula')).toBeVisible();
    await expect(page.getByText(/^Roteiro da Aula \(\d+ seções · \d+ passos no PDF\)$/)).toBeVisible();
    await checkPage(app, 'papers');
  });

  test('a failed annotation save is retried until the service has the list', async ({ openApp, service }) => {
    await service.fail({ method: 'PATCH', path: '/api/v1/paper-reviews/*', status: 500, times: 2 });
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/papers' });
    const { page } = app;
    // The engine logs each 500 this test injects; those are the only console errors let through, and counted.
    const errors = app.trouble.consoleErrors;
    const injected = (text: string) => text.includes('500') && text.includes('/annotations');
    let refused = 0;
    errors.push = (...items: string[]) => {
      refused += items.filter(injected).length;
      return Array.prototype.push.apply(
        errors,
        items.filter((text) => !injected(text)),
      );
    };
    await page.getByRole('button', { name: 'Estudar com o Professor no PDF' }).click();
    const stage = page.getByRole('dialog');
    const sheet = stage.getByTestId('paper-sheet');
    await expect(stage.getByRole('img', { name: /^Página 1 de \d+$/ })).toBeVisible();
    await expect(sheet.locator('.paper-user-note')).toHaveCount(0);

    await stage.getByRole('button', { name: 'Anotar' }).click();
    const box = (await sheet.boundingBox())!;
    await page.mouse.click(box.x + box.width * 0.5, box.y + box.height * 0.3);
    await stage.getByLabel('Nota para a margem').fill('Revisar a base dois');
    await stage.getByRole('button', { name: 'Fixar na margem' }).click();
    // Two refusals, then the retry lands and the mark goes.
    await expect(stage.getByText('Não salvo')).toBeVisible();
    await expect(stage.getByText('Não salvo')).toHaveCount(0, { timeout: 20_000 });
    expect(refused).toBe(2);

    await page.reload();
    await page.getByRole('button', { name: 'Estudar com o Professor no PDF' }).click();
    await expect(page.getByRole('dialog').getByText('Revisar a base dois')).toBeVisible();
    await checkPage(app, 'papers-retry');
  });

  test('timings of a long library and a 500-page paper', async ({ openApp, service }) => {
    await paperControl(service, 'copies', { user_id: DEMO_PLAYER.user.user_id, count: 200 });
    const { id } = (await paperControl(service, 'large', { user_id: DEMO_PLAYER.user.user_id, pages: 500 })) as {
      id: string;
    };
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/papers' });
    const { page } = app;
    await expect(page.getByText('Sua biblioteca (204)')).toBeVisible();
    const figures: Record<string, { ms: number; frames: number }> = {};

    await page.evaluate(() => (location.hash = '#/'));
    await expect(page.getByText('Sua biblioteca (204)')).toHaveCount(0);
    figures.list = await timeInPage(
      page,
      { hash: '#/papers' },
      { selector: '.papers-kicker', text: 'Sua biblioteca (204)' },
    );

    await page
      .getByRole('button', { name: /cópia 1\)/ })
      .first()
      .click();
    await expect(page.getByRole('heading', { level: 2, name: /cópia 1\)/ })).toBeVisible();
    figures.overview = await timeInPage(
      page,
      { selector: '.papers-entry', text: 'Artigo sintético de 500 páginas' },
      { selector: '.papers-overview h2', text: 'Artigo sintético de 500 páginas' },
    );

    // 300 ink strokes on page 3, stored straight on the service.
    const strokes = Array.from({ length: 300 }, (_, i) => ({
      id: `usr-${1_700_000_000_000 + i}-aaaaa`,
      kind: 'ink',
      page: 3,
      color: '#f3b34c',
      rect: [0.1, 0.05, 0.34, 0.95],
      points: Array.from({ length: 24 }, (_, k) => [0.1 + k * 0.01, 0.05 + (i % 60) * 0.015 + (k % 3) * 0.002, 0.5]),
    }));
    const patched = await fetch(`${service.apiBase}/paper-reviews/${id}/annotations`, {
      method: 'PATCH',
      headers: { 'content-type': 'application/json', authorization: `Bearer ${DEMO_PLAYER.token}` },
      body: JSON.stringify({ user_annotations: strokes }),
    });
    expect(patched.ok).toBe(true);
    figures.overviewAgain = await timeInPage(
      page,
      { selector: '.papers-entry', text: 'cópia 1)' },
      { selector: '.papers-overview h2', text: 'cópia 1)' },
    );
    await page.getByRole('button', { name: /Artigo sintético de 500 páginas/ }).click();
    await expect(page.getByRole('heading', { level: 2, name: 'Artigo sintético de 500 páginas' })).toBeVisible();

    figures.firstImage = await timeInPage(
      page,
      { selector: 'button', text: 'Estudar com o Professor no PDF' },
      { selector: 'img[alt="Página 1 de 500"]', image: true },
    );
    const prefetched = (n: number) =>
      page.waitForFunction(
        (path) => performance.getEntriesByType('resource').some((entry) => entry.name.includes(path)),
        `/pages/${n}.png`,
      );
    await prefetched(2);
    figures.cachedTurn = await timeInPage(
      page,
      { selector: '[aria-label="Próxima página do PDF"]' },
      { selector: 'img[alt="Página 2 de 500"]' },
    );
    await prefetched(3);
    figures.turnTo300Strokes = await timeInPage(
      page,
      { selector: '[aria-label="Próxima página do PDF"]' },
      { selector: 'svg.paper-stage-ink path[data-annotation]:nth-of-type(300)' },
    );
    await expect(page.locator('img[alt="Página 3 de 500"]')).toBeVisible();
    for (let n = 4; n <= 30; n++) {
      await page.getByRole('button', { name: 'Próxima página do PDF' }).click();
      await expect(page.getByRole('img', { name: `Página ${n} de 500` })).toBeVisible();
    }
    const imageRequests = await page.evaluate(() =>
      (performance.getEntriesByType('resource') as PerformanceResourceTiming[])
        .filter((entry) => /\/pages\/[123]\.png/.test(entry.name))
        .map((entry) => `${/pages\/(\d+)/.exec(entry.name)?.[1]}: ${Math.round(entry.duration)} ms`),
    );
    console.info(`[papers timings] ${JSON.stringify(figures)}; page image requests ${imageRequests.join(', ')}`);
    // Generous bounds: a walk over every page or a lost cache still fails them, a slow machine does not.
    expect(figures.list!.ms).toBeLessThan(3000);
    expect(figures.overview!.ms).toBeLessThan(5000);
    expect(figures.firstImage!.ms).toBeLessThan(10_000);
    expect(figures.cachedTurn!.frames).toBeLessThanOrEqual(1);
    await checkPage(app, 'papers-large');
  });
});
