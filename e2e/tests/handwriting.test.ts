// The handwriting overlay on its fixture page, driven through Chromium's own input: a pen
// with pressure, fingers and palm-sized touches, then the exported PNG and the page check.
import type { CDPSession, Page } from '@playwright/test';
import { PHONE, WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { buttonsBelowTouchSize } from '../harness/ui.ts';

const FIXTURE = '/fixtures/handwriting.html';
const HINT_AUTO = 'Escreva com caneta, dedo ou mouse. A lição continua visível por baixo: ajuste o papel.';
const HINT_PEN = 'Só a caneta escreve: pode apoiar a mão na tela. A lição continua visível por baixo: ajuste o papel.';
const BACKGROUND = [0x16, 0x18, 0x26];

type Point = [x: number, y: number];

declare global {
  interface Window {
    /** What the fixture page's save and close actions received. */
    handwritingFixture: { saved: File[]; closed: number };
  }
}

/** Pen and touch input as the browser receives it from the platform. */
class Input {
  private constructor(private readonly cdp: CDPSession) {}

  static async on(page: Page): Promise<Input> {
    return new Input(await page.context().newCDPSession(page));
  }

  /** A pen stroke; the pressure of each point goes from `from` to `to` along it. */
  async pen(points: Point[], pressure: { from: number; to: number }): Promise<void> {
    const force = (i: number) => pressure.from + ((pressure.to - pressure.from) * i) / Math.max(1, points.length - 1);
    for (const [i, [x, y]] of points.entries()) {
      await this.cdp.send('Input.dispatchMouseEvent', {
        type: i === 0 ? 'mousePressed' : 'mouseMoved',
        x,
        y,
        button: 'left',
        buttons: 1,
        clickCount: 1,
        pointerType: 'pen',
        force: force(i),
      });
    }
    const [x, y] = points[points.length - 1]!;
    await this.cdp.send('Input.dispatchMouseEvent', {
      type: 'mouseReleased',
      x,
      y,
      button: 'left',
      buttons: 0,
      clickCount: 1,
      pointerType: 'pen',
      force: 0,
    });
  }

  /** Puts a contact of the given radius down at the first point and moves it along the rest; lift() ends it. */
  async touch(points: Point[], radius: number): Promise<void> {
    for (const [i, point] of points.entries()) await this.touchAt(i === 0 ? 'touchStart' : 'touchMove', point, radius);
  }

  /** Moves the contact that is down on along the points. */
  async touchMove(points: Point[], radius: number): Promise<void> {
    for (const point of points) await this.touchAt('touchMove', point, radius);
  }

  private async touchAt(type: 'touchStart' | 'touchMove', [x, y]: Point, radius: number): Promise<void> {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: [{ x, y, radiusX: radius, radiusY: radius, id: 1 }],
    });
  }

  async lift(): Promise<void> {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
}

/** A straight line from a to b in `steps` moves. */
function line(a: Point, b: Point, steps = 24): Point[] {
  return Array.from({ length: steps + 1 }, (_, i): Point => [
    a[0] + ((b[0] - a[0]) * i) / steps,
    a[1] + ((b[1] - a[1]) * i) / steps,
  ]);
}

interface SavedImage {
  name: string;
  type: string;
  /** The file's first 24 bytes: PNG signature and the IHDR chunk's size fields. */
  head: number[];
  width: number;
  height: number;
  /** The colour of the bottom-left image pixel. */
  corner: number[];
  /** Per named column: how many pixels differ from the background, i.e. the ink's thickness there. */
  ink: Record<string, number>;
}

/** A vertical run of the page in CSS pixels: at x, from y0 to y1. */
type Column = [x: number, y0: number, y1: number];

/**
 * The last file the overlay handed to the page's save action, decoded by the browser, with
 * the ink counted in the given columns (the image has 2 pixels per CSS pixel).
 */
async function lastSaved(page: Page, columns: Record<string, Column> = {}): Promise<SavedImage> {
  return page.evaluate(
    async ({ columns, background }) => {
      const file = window.handwritingFixture.saved.at(-1)!;
      const head = [...new Uint8Array(await file.slice(0, 24).arrayBuffer())];
      const image = await createImageBitmap(file);
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d')!;
      context.drawImage(image, 0, 0);
      const inkIn = ([x, y0, y1]: Column) => {
        const pixels = context.getImageData(x * 2, y0 * 2, 1, (y1 - y0) * 2).data;
        let inked = 0;
        for (let i = 0; i < pixels.length; i += 4) {
          const distance = [0, 1, 2].reduce((sum, c) => sum + Math.abs(pixels[i + c]! - background[c]!), 0);
          if (distance > 24) inked += 1;
        }
        return inked;
      };
      return {
        name: file.name,
        type: file.type,
        head,
        width: image.width,
        height: image.height,
        corner: [...context.getImageData(0, image.height - 1, 1, 1).data],
        ink: Object.fromEntries(Object.entries(columns).map(([name, column]) => [name, inkIn(column)])),
      };
    },
    { columns, background: BACKGROUND },
  );
}

const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });

/** Saves the page and reads the file the save action received. */
async function save(page: Page, columns: Record<string, Column> = {}): Promise<SavedImage> {
  const before = await page.evaluate(() => window.handwritingFixture.saved.length);
  await button(page, 'Salvar no notebook').click();
  await expect.poll(() => page.evaluate(() => window.handwritingFixture.saved.length)).toBe(before + 1);
  await expect(button(page, 'Salvar no notebook')).toBeEnabled();
  return lastSaved(page, columns);
}

test.describe('handwriting overlay', () => {
  test('takes pen pressure, drops the finger stroke a pen interrupts, ignores palms after a pen, and exports a 2× PNG', async ({
    openApp,
  }) => {
    const app = await openApp({ viewport: WIDE, path: FIXTURE, host: { session: null } });
    const { page } = app;
    await expect(page.getByRole('dialog', { name: 'Anotação: Logaritmos' })).toBeVisible();
    await expect(page.getByText(HINT_AUTO, { exact: true })).toBeVisible();
    for (const name of ['Desfazer', 'Limpar', 'Salvar no notebook']) await expect(button(page, name)).toBeDisabled();
    const input = await Input.on(page);

    await button(page, 'Traço 8px').click();

    // A finger starts a stroke at y = 300; a pen comes down mid-stroke and takes over.
    await input.touch(line([150, 300], [450, 300], 8), 3);
    await input.pen(line([200, 420], [1000, 420], 40), { from: 0.1, to: 1 });
    await input.touchMove(line([450, 300], [600, 300], 4), 3);
    await input.lift();
    await expect(page.getByText(HINT_AUTO, { exact: true })).toHaveCount(0);

    // After the pen, a palm-sized contact draws nothing and a fingertip still draws.
    await input.touch(line([200, 560], [900, 560], 8), 20);
    await input.lift();
    await input.touch(line([300, 680], [900, 680], 8), 3);
    await input.lift();

    const image = await save(page, {
      interrupted: [300, 280, 320],
      fingerAfterPen: [550, 280, 320],
      palm: [600, 540, 580],
      fingertip: [600, 660, 700],
      light: [260, 395, 445],
      firm: [940, 395, 445],
    });
    expect(image.name).toMatch(/^Anotao Logaritmos \d{4}-\d{2}-\d{2} \d{2}:\d{2}\.png$/);
    expect(image.type).toBe('image/png');
    expect(image.head.slice(0, 8)).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const ihdrSize = (offset: number) => new DataView(Uint8Array.from(image.head).buffer).getUint32(offset);
    expect([ihdrSize(16), ihdrSize(20), image.width, image.height]).toEqual([2560, 1720, 2560, 1720]);
    expect(image.corner).toEqual([...BACKGROUND, 255]);

    // The finger stroke the pen interrupted is gone and the finger drew no more; the palm left
    // nothing, the fingertip drew.
    expect(image.ink.interrupted, 'interrupted finger stroke').toBe(0);
    expect(image.ink.fingerAfterPen, 'finger moving on after the pen').toBe(0);
    expect(image.ink.palm, 'palm').toBe(0);
    expect(image.ink.fingertip, 'fingertip').toBeGreaterThan(0);
    // The pen line thickens as the pressure rises along it.
    const { light = 0, firm = 0 } = image.ink;
    expect(light, 'ink at low pressure').toBeGreaterThan(0);
    expect(firm, 'ink at high pressure').toBeGreaterThan(light * 1.6);

    // Escape in the calculator clears it there and never reaches the page, which would close the overlay.
    await button(page, 'Calculadora científica').click();
    const field = page.getByRole('textbox', { name: 'Expressão' });
    await field.fill('2+3');
    await field.press('Escape');
    await expect(field).toHaveValue('');
    await expect(page.getByRole('dialog', { name: 'Anotação: Logaritmos' })).toBeVisible();
    expect(await page.evaluate(() => window.handwritingFixture.closed)).toBe(0);
    await expect(button(page, 'Desfazer')).toBeEnabled();

    await checkPage(app, 'handwriting');
  });

  test('in pen-only mode neither a finger nor a palm draws; the pen does', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, path: FIXTURE, host: { session: null } });
    await button(page, 'Automático').click();
    await expect(button(page, 'Só caneta')).toHaveAttribute('title', 'Ignora qualquer toque: apoie a mão à vontade');
    await expect(page.getByText(HINT_PEN, { exact: true })).toBeVisible();
    const input = await Input.on(page);

    await input.touch(line([200, 300], [900, 300], 8), 3);
    await input.lift();
    await input.touch(line([200, 500], [900, 500], 8), 20);
    await input.lift();
    await expect(page.getByText(HINT_PEN, { exact: true })).toBeVisible();
    await expect(button(page, 'Salvar no notebook')).toBeDisabled();

    await input.pen(line([200, 400], [900, 400]), { from: 0.6, to: 0.6 });
    await expect(button(page, 'Salvar no notebook')).toBeEnabled();
    const { ink } = await save(page, { finger: [550, 280, 320], palm: [550, 480, 520], pen: [550, 380, 420] });
    expect(ink).toEqual({ finger: 0, palm: 0, pen: expect.any(Number) });
    expect(ink.pen).toBeGreaterThan(0);

    // Outside the calculator, Escape reaches the page, whose own handler closes the overlay.
    await button(page, 'Só caneta').press('Escape');
    await expect(page.getByRole('dialog')).toHaveCount(0);
    expect(await page.evaluate(() => window.handwritingFixture.closed)).toBe(1);
  });

  test('at 390 px every button of the toolbar and the calculator is at least 44 × 44', async ({ openApp }) => {
    const { page } = await openApp({ viewport: PHONE, path: FIXTURE, host: { session: null } });
    const overlay = page.getByRole('dialog', { name: 'Anotação: Logaritmos' });
    await button(page, 'Calculadora científica').click();
    await expect(page.getByRole('textbox', { name: 'Expressão' })).toBeVisible();
    expect(await buttonsBelowTouchSize(overlay)).toEqual([]);
  });
});
