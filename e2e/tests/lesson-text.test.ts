// Lesson text on its fixture page: prose with math and inline marks, every
// figure, sliders and the circle's point dragged with the pointer, links
// leaving through the host, and the page check; a widget that tries to leave
// its frame; and how long long lessons take to draw in Chromium.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import type { Locator, Page } from '@playwright/test';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { OUT_DIR } from '../harness/paths.ts';

const FIXTURE = '/fixtures/lesson-text.html';

// A trace snapshots the page around each call, which the timings would measure too.
test.use({ trace: 'off' });

/** Presses the pointer on `handle` and drags it by (dx, dy) in steps, as a hand would. */
async function drag(
  page: Page,
  handle: Locator,
  to: (box: { x: number; y: number; width: number; height: number }) => { x: number; y: number },
) {
  const box = await handle.boundingBox();
  if (!box) throw new Error('the handle is not on screen');
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  const target = to(box);
  await page.mouse.move(target.x, target.y, { steps: 8 });
  await page.mouse.up();
}

test.describe('lesson text', () => {
  test('draws every form, follows the pointer, keeps links in hand and passes the page check', async ({ openApp }) => {
    const app = await openApp({ path: FIXTURE, host: { session: null } });
    const { page, host } = app;
    const body = page.getByRole('region', { name: 'Corpo da lição' });

    // Blocks, inline marks and math.
    await expect(body.getByRole('heading', { name: 'Derivadas' })).toBeVisible();
    await expect(body.getByRole('heading', { name: 'Regras' })).toBeVisible();
    await expect(body.getByText('####### Sete sinais não fazem um título')).toBeVisible();
    await expect(body.getByText('soma', { exact: true })).toHaveJSProperty('tagName', 'STRONG');
    await expect(body.getByText('produto', { exact: true })).toHaveJSProperty('tagName', 'EM');
    await expect(body.getByText('f(x)', { exact: true })).toHaveJSProperty('tagName', 'CODE');
    await expect(body.getByText('Custa $ 5 e não é fórmula.')).toBeVisible();
    await expect(body.getByRole('math', { name: '\\frac{d}{dx} x^2 = 2x' })).toBeVisible();
    await expect(body.getByRole('math', { name: '\\alpha' })).toBeVisible();
    await expect(body.locator('.qv-math-display')).toHaveCount(2);
    await expect(body.locator('.katex-error')).toHaveText('\\frac{1}{');
    await expect(body.getByText('e o texto segue.', { exact: false })).toBeVisible();
    // A prompt passed straight to MathText reads display math over two lines.
    await expect(page.getByRole('math', { name: '\\int_0^\\pi \\sin x \\, dx' })).toBeVisible();
    // Hostile text stays text: no image, script or trusted TeX command got through.
    await expect(body.getByText('<img src=x onerror="alert(1)">', { exact: false })).toBeVisible();
    await expect(
      page.locator('main img, main script, main a[href^="javascript" i], main a[href^="data" i]'),
    ).toHaveCount(0);
    await expect(body.getByRole('link')).toHaveText(['o resumo', 'Hoje', 'o painel', 'http']);

    // An https link goes to the host; "#/page" routes in the app; anything else stays put.
    const start = page.url();
    await body.getByRole('link', { name: 'o resumo' }).click();
    await expect
      .poll(() => host.calls('open_external'))
      .toEqual([{ command: 'open_external', args: { url: 'https://docs.example.org/derivadas' } }]);
    expect(page.url()).toBe(start);
    await body.getByRole('link', { name: 'o painel' }).click();
    await body.getByRole('link', { name: 'http' }).click();
    expect(page.url()).toBe(start);
    await body.getByRole('link', { name: 'Hoje' }).click();
    await expect(page).toHaveURL(`${start}#/game`);
    expect(await host.calls('open_external')).toHaveLength(1);

    // Figures, labelled by caption.
    for (const name of ['Seno e cosseno', 'Cinco curvas com assíntotas', 'Triângulo 3-4-5', 'Saldo por mês']) {
      await expect(page.getByRole('img', { name })).toBeVisible();
    }
    await expect(page.getByRole('img', { name: 'Nada a mostrar' })).toHaveCount(0);
    await expect(page.getByText('α = 36.9°')).toBeVisible();
    await expect(page.getByText('hip = 5.00')).toBeVisible();
    // Five known curves: the fifth is drawn in the first colour again.
    const curves = page.getByRole('img', { name: 'Cinco curvas com assíntotas' }).locator('path');
    await expect(curves).toHaveCount(5);
    expect(await curves.evaluateAll((paths) => paths.map((path) => path.getAttribute('stroke')))).toEqual([
      '#818cf8',
      '#34d399',
      '#fbbf24',
      '#f472b6',
      '#818cf8',
    ]);
    const bars = page.getByRole('img', { name: 'Saldo por mês' });
    await expect(bars.locator('rect')).toHaveCount(6);
    await expect(bars.getByText('-7', { exact: true })).toBeVisible();
    await expect(bars.getByText('Julho com ', { exact: true })).toBeVisible();

    // A slider dragged with the pointer redraws the curve.
    const plot = page.getByRole('img', { name: 'Seno e cosseno' });
    const sine = plot.locator('path').first();
    const before = await sine.getAttribute('d');
    const slider = page.getByRole('slider', { name: 'a de sen(x)' });
    await slider.scrollIntoViewIfNeeded();
    await drag(page, slider, (box) => ({ x: box.x + box.width - 2, y: box.y + box.height / 2 }));
    await expect(page.getByText('a=3.0')).toBeVisible();
    expect(await sine.getAttribute('d')).not.toBe(before);

    // The circle's point follows the pointer around the centre.
    // One slider step, from the input event to the redrawn curve, and to the next frame.
    const step = await page.evaluate(async () => {
      const input = document.querySelector<HTMLInputElement>('input[aria-label="b de sen(x)"]');
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
      if (!input || !setValue) throw new Error('no slider');
      const started = performance.now();
      setValue.call(input, '2.5');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      const redrawn = performance.now();
      await new Promise(requestAnimationFrame);
      return { redrawMs: redrawn - started, toNextFrameMs: performance.now() - started };
    });
    await expect(page.getByText('b=2.5')).toBeVisible();
    writeFileSync(join(OUT_DIR, 'lesson-text-slider-timing.json'), `${JSON.stringify(step)}\n`);
    console.log(JSON.stringify({ sliderStep: step }));
    expect(step.redrawMs).toBeLessThan(100);

    const point = page.getByRole('slider', { name: 'ângulo' });
    await point.scrollIntoViewIfNeeded();
    const circle = page.getByRole('group', { name: 'Arraste para mudar o ângulo' });
    const frame = await circle.boundingBox();
    if (!frame) throw new Error('the circle is not on screen');
    const scale = frame.width / 320;
    // To the left of the centre (160, 100) in the figure's box: 180°.
    await drag(page, point, () => ({ x: frame.x + 80 * scale, y: frame.y + 100 * scale }));
    await expect(point).toHaveAttribute('aria-valuenow', '180');
    await expect(circle.getByText('180°', { exact: true })).toBeVisible();
    await expect(circle.getByText('cos = -1.000')).toBeVisible();

    // The widget's own script runs in its frame.
    const widget = page.frameLocator('iframe[title="Ângulos de um polígono"]');
    await widget.getByRole('slider', { name: 'Lados do polígono' }).fill('8');
    await expect(widget.getByText('Soma dos ângulos internos: 1080°')).toBeVisible();

    // The whole page, figures included, for a reader to look at.
    await page.screenshot({ path: join(OUT_DIR, 'lesson-text-whole.png'), fullPage: true });
    await page.evaluate(() => window.scrollTo(0, 0));
    await checkPage(app, 'lesson-text');
  });

  test('keeps a widget in its frame: no page, no storage, no host, no network', async ({ openApp }) => {
    const app = await openApp({ path: `${FIXTURE}?widget=hostile`, host: { session: null } });
    const { page, host, trouble } = app;
    const out = page.frameLocator('iframe[title="Widget hostil"]').locator('#out');
    await expect(out).toContainText('fim');
    const lines = (await out.textContent())?.split('\n') ?? [];
    expect(lines).toEqual(
      expect.arrayContaining([
        'documento da página: bloqueado',
        'armazenamento: bloqueado',
        'ponte: undefined',
        'rede: bloqueado',
      ]),
    );
    // The widget's document has a policy of its own: the page's script nonce never reaches it.
    const pageNonce = await page.evaluate(
      () => [...document.querySelectorAll('script')].map((script) => script.nonce).find(Boolean) ?? '',
    );
    expect(pageNonce).not.toBe('');
    expect(lines).toContain('nonce do script: (nenhum)');
    expect(lines.join('\n')).not.toContain(pageNonce);
    // Nothing answered its bridge calls, and the page acted on none of its messages.
    expect(lines.some((line) => line.startsWith('resposta da ponte'))).toBe(false);
    expect(await host.calls()).toEqual([]);
    const events = page.getByTestId('host-events');
    await expect(events).toHaveText('Ações recebidas: nenhuma');
    // The same event from the host itself is acted on: the page does listen.
    await host.emit('focus-widget:action', 'seal');
    await expect(events).toHaveText('Ações recebidas: seal');

    // The policy refused its fetch (above, "rede: bloqueado"); the refusal, when the frame reports it, is all it refused.
    expect(trouble.cspViolations.filter((text) => !text.startsWith('connect-src blocked https://example.org'))).toEqual(
      [],
    );
    trouble.cspViolations.length = 0;
  });
});

interface Drawn {
  renderMs: number;
  layoutMs: number;
}

interface TimingWindow {
  lessonText: { loadMath(): Promise<void>; clear(): void; render(text: string, prose?: boolean): Drawn };
}

/** Lesson text of about `size` characters holding `formulas` formulas, `distinct` of them different. */
function lesson(size: number, formulas: number, distinct = formulas): string {
  const prose = 'Considere a função e observe como **cada termo** muda quando *x* cresce, com `passo` fixo.';
  const lines: string[] = [];
  for (let i = 0; i < formulas; i++) {
    const n = i % distinct;
    const formula =
      i % 5 === 0
        ? `$$\\int_0^{${n}} x^2\\,dx = \\frac{${n}^3}{3}$$`
        : `$f_{${n}}(x) = \\frac{x^{${n}}}{\\sqrt{${n} + 1}}$`;
    if (i % 7 === 0) lines.push(`## Seção ${i}`);
    lines.push(`- ${prose} Veja ${formula} e siga.`);
  }
  const body = lines.join('\n');
  const filler = Array.from({ length: Math.max(0, Math.ceil((size - body.length) / (prose.length + 1))) }, () => prose);
  // Prose paragraphs between the formulas, as a lesson has them.
  const parts = body.split('\n');
  const every = Math.max(1, Math.floor(parts.length / Math.max(1, filler.length)));
  return parts
    .flatMap((line, index) => (index % every === 0 && filler.length > 0 ? [line, filler.pop()!] : [line]))
    .concat(filler)
    .join('\n');
}

test.describe('lesson text timing', () => {
  test('draws long lessons well within budget', async ({ openApp }) => {
    test.setTimeout(180_000);
    const { page } = await openApp({ path: `${FIXTURE}?timing`, host: { session: null } });
    await page.evaluate(() => (window as unknown as TimingWindow).lessonText.loadMath());

    // The main thread's CPU time, which other work on a busy machine does not inflate as the wall clock is.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    const metrics = async () => {
      const { metrics: list } = await cdp.send('Performance.getMetrics');
      const value = (name: string) => list.find((metric) => metric.name === name)?.value ?? 0;
      return { cpu: value('ThreadTime'), layout: value('LayoutDuration') };
    };

    /** Draws `text` from nothing `runs` times; the run with the median CPU time. */
    const time = async (text: string, runs: number, prose = false) => {
      const drawn = [];
      for (let run = 0; run < runs; run++) {
        await page.evaluate(() => (window as unknown as TimingWindow).lessonText.clear());
        const before = await metrics();
        const wall = await page.evaluate(
          ([content, asProse]) => (window as unknown as TimingWindow).lessonText.render(content, asProse),
          [text, prose] as const,
        );
        const after = await metrics();
        drawn.push({
          cpuMs: Math.round((after.cpu - before.cpu) * 1000),
          layoutCpuMs: Math.round((after.layout - before.layout) * 1000),
          wallMs: Math.round(wall.renderMs + wall.layoutMs),
        });
      }
      drawn.sort((a, b) => a.cpuMs - b.cpuMs);
      return drawn[Math.floor(drawn.length / 2)]!;
    };

    const text = lesson(100_000, 500);
    expect(text.length).toBeGreaterThanOrEqual(100_000);
    expect(text.match(/\$/g)?.length).toBe(2 * 500 + 2 * 100);
    // The very first draw also compiles the typesetter's code.
    const firstEver = await time(text.replaceAll('f_{', 'h_{').replaceAll('x^2', 'y^2'), 1);
    // A new lesson typesets the formulas near the screen; drawn again, it copies them from the cache.
    const firstDraw = await time(text, 1);
    const cachedDraw = await time(text, 5);
    const twentyDistinct = await time(lesson(100_000, 500, 20).replaceAll('f_{', 'g_{'), 3);
    // Openers of every kind that never close, in one prose text.
    const unclosed = (n: number) => 'Texto $$ com \\( e \\[ abertos, e um $ solto\n'.repeat(n / 4);
    const unclosed1000 = await time(unclosed(1_000), 5, true);
    const unclosed8000 = await time(unclosed(8_000), 5, true);

    const figures = {
      loadAverage: loadavg()[0],
      lesson100KbFirstEver: firstEver,
      lesson100KbFirstDraw: firstDraw,
      lesson100KbCachedDraw: cachedDraw,
      lesson100KbTwentyDistinctFormulas: twentyDistinct,
      unclosed1000,
      unclosed8000,
    };
    writeFileSync(join(OUT_DIR, 'lesson-text-timings.json'), `${JSON.stringify(figures, null, 2)}\n`);
    console.log(JSON.stringify(figures));

    // These catch work growing out of proportion, not a busy machine.
    expect(cachedDraw.cpuMs).toBeLessThan(1_000);
    expect(firstDraw.cpuMs).toBeLessThan(3_000);
    expect(unclosed8000.cpuMs).toBeLessThan(unclosed1000.cpuMs * 8 * 3 + 50);
  });
});
