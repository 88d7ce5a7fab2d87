// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { InkStroke } from './handwriting-ink';
import { devicePixels, exportInkImage, InkExportError, paintInkLayer, paintInkSurface } from './ink-render';
import { FakePath2D, recordingContext } from './testing';

beforeEach(() => {
  vi.stubGlobal('Path2D', FakePath2D);
  return () => vi.unstubAllGlobals();
});

const stroke = (cor: string, borracha = false): InkStroke => ({
  cor,
  espessura: 4,
  borracha,
  tipoPonteiro: 'mouse',
  pontos: [
    [10, 10, 0.5],
    [60, 40, 0.5],
  ],
  caminho: null,
});

describe('devicePixels', () => {
  it.each([
    [
      { width: 1280, height: 860, ratio: 1 },
      { width: 1280, height: 860 },
    ],
    [
      { width: 390, height: 844, ratio: 3 },
      { width: 1170, height: 2532 },
    ],
    [
      { width: 333.5, height: 201.3, ratio: 1.25 },
      { width: 416, height: 251 },
    ],
  ])('%o draws on %o', (size, expected) => {
    expect(devicePixels(size)).toEqual(expected);
  });
});

describe('painting', () => {
  it('rebuilds the layer from empty, in order, erasing in remove mode at the pixel ratio', () => {
    const { context, log } = recordingContext({ width: 200, height: 100 });
    paintInkLayer(context, [stroke('#b5abfc'), stroke('#b5abfc', true), stroke('#eec75e')], 2);
    expect(log).toEqual([
      'transform 1',
      'clear',
      'transform 2',
      'fill #b5abfc source-over shape',
      'fill #b5abfc destination-out shape',
      'fill #eec75e source-over shape',
    ]);
    expect(context.globalCompositeOperation).toBe('source-over');
  });

  it('repaints the surface as the layer copied as it is, then the stroke being drawn', () => {
    const { context, log } = recordingContext({ width: 200, height: 100 });
    paintInkSurface(context, {} as CanvasImageSource, stroke('#f06a6a'), 1.5);
    expect(log).toEqual(['transform 1', 'clear', 'drawImage 0,0', 'transform 1.5', 'fill #f06a6a source-over shape']);
  });
});

describe('exportInkImage', () => {
  /** A canvas whose 2D context records and whose encoder answers the given blob. */
  function exportCanvas(blob: Blob | null, hasContext = true) {
    const canvas = { width: 0, height: 0 } as HTMLCanvasElement;
    const { context, log } = recordingContext(canvas);
    canvas.getContext = (() => (hasContext ? context : null)) as HTMLCanvasElement['getContext'];
    canvas.toBlob = (callback, type) => {
      log.push(`encode ${type}`);
      callback(blob);
    };
    return { canvas, log };
  }

  it('draws the surface twice its CSS size over the dark background and encodes PNG', async () => {
    const png = new Blob(['png'], { type: 'image/png' });
    const { canvas, log } = exportCanvas(png);
    await expect(exportInkImage({} as CanvasImageSource, { width: 640, height: 430 }, () => canvas)).resolves.toBe(png);
    expect([canvas.width, canvas.height]).toEqual([1280, 860]);
    expect(log).toEqual(['fillRect #161826 1280×860', 'drawImage 0,0,1280,860', 'encode image/png']);
  });

  it.each([
    ['the encoder gives nothing', null, true],
    ['the encoder gives an empty file', new Blob([]), true],
    ['there is no 2D context', new Blob(['png']), false],
  ])('fails when %s', async (_, blob, hasContext) => {
    const { canvas } = exportCanvas(blob, hasContext);
    await expect(
      exportInkImage({} as CanvasImageSource, { width: 10, height: 10 }, () => canvas),
    ).rejects.toBeInstanceOf(InkExportError);
  });
});
