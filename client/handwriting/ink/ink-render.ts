// Canvas rendering of ink: plain functions over a 2D context, and the painter that keeps
// the visible surface and the off-screen layer of finished strokes.
import { inkStrokeOutline, type InkOutline, type InkStroke } from './handwriting-ink';

/** A surface's size in CSS pixels and the device pixel ratio it is drawn at. */
export interface SurfaceSize {
  readonly width: number;
  readonly height: number;
  readonly ratio: number;
}

/** The export image: twice the CSS size, on the page background. */
export const INK_EXPORT = { scale: 2, background: '#161826', type: 'image/png' } as const;

/** The backing store size: CSS size × device pixel ratio, rounded down. */
export function devicePixels(size: SurfaceSize): { width: number; height: number } {
  return { width: Math.floor(size.width * size.ratio), height: Math.floor(size.height * size.ratio) };
}

const paths = new WeakMap<InkOutline, Path2D>();

/** The outline as a closed path, built once per finished outline. */
function outlinePath(outline: InkOutline): Path2D {
  const cached = paths.get(outline);
  if (cached) return cached;
  const path = new Path2D();
  outline.forEach(([x, y], index) => (index === 0 ? path.moveTo(x, y) : path.lineTo(x, y)));
  path.closePath();
  paths.set(outline, path);
  return path;
}

/** Fills a stroke's outline in its colour; an eraser clears what lies under it instead. */
export function fillInkStroke(context: CanvasRenderingContext2D, stroke: InkStroke, outline: InkOutline): void {
  if (outline.length === 0) return;
  context.globalCompositeOperation = stroke.borracha ? 'destination-out' : 'source-over';
  context.fillStyle = stroke.cor;
  context.fill(outlinePath(outline));
  context.globalCompositeOperation = 'source-over';
}

function finishedOutline(stroke: InkStroke): InkOutline {
  return stroke.caminho ?? inkStrokeOutline(stroke, true);
}

function clearCanvas(context: CanvasRenderingContext2D): void {
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, context.canvas.width, context.canvas.height);
}

/** Paints the finished strokes, in order, onto an empty layer. */
export function paintInkLayer(layer: CanvasRenderingContext2D, strokes: readonly InkStroke[], ratio: number): void {
  clearCanvas(layer);
  layer.setTransform(ratio, 0, 0, ratio, 0, 0);
  for (const stroke of strokes) fillInkStroke(layer, stroke, finishedOutline(stroke));
}

/** Adds one finished stroke to a layer. */
export function paintFinishedStroke(layer: CanvasRenderingContext2D, stroke: InkStroke, ratio: number): void {
  layer.setTransform(ratio, 0, 0, ratio, 0, 0);
  fillInkStroke(layer, stroke, finishedOutline(stroke));
}

/** The visible surface: the layer as it is, then the stroke being drawn. */
export function paintInkSurface(
  surface: CanvasRenderingContext2D,
  layer: CanvasImageSource,
  active: InkStroke | null,
  ratio: number,
): void {
  clearCanvas(surface);
  surface.drawImage(layer, 0, 0);
  if (active === null) return;
  surface.setTransform(ratio, 0, 0, ratio, 0, 0);
  fillInkStroke(surface, active, inkStrokeOutline(active, false));
}

/** Failure to produce the export image; nothing is handed on. */
export class InkExportError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'InkExportError';
  }
}

/** The surface scaled into an image twice its CSS size on the dark background, as PNG. */
export async function exportInkImage(
  surface: CanvasImageSource,
  size: Pick<SurfaceSize, 'width' | 'height'>,
  makeCanvas: () => HTMLCanvasElement,
): Promise<Blob> {
  const image = makeCanvas();
  image.width = Math.round(size.width * INK_EXPORT.scale);
  image.height = Math.round(size.height * INK_EXPORT.scale);
  const context = image.getContext('2d');
  if (!context) throw new InkExportError('no 2D context for the export image');
  context.fillStyle = INK_EXPORT.background;
  context.fillRect(0, 0, image.width, image.height);
  context.drawImage(surface, 0, 0, image.width, image.height);
  const blob = await new Promise<Blob | null>((resolve) => image.toBlob(resolve, INK_EXPORT.type));
  if (!blob || blob.size === 0) throw new InkExportError(`no PNG for a ${image.width}×${image.height} image`);
  return blob;
}

/** Draws ink on a visible canvas, keeping finished strokes on an off-screen layer of the same size. */
export interface InkPainter {
  /** Sizes both canvases and rebuilds the layer. */
  resize(size: SurfaceSize, strokes: readonly InkStroke[]): void;
  rebuild(strokes: readonly InkStroke[]): void;
  commit(stroke: InkStroke): void;
  repaint(active: InkStroke | null): void;
  exportImage(): Promise<Blob>;
}

export function createCanvasPainter(
  surface: HTMLCanvasElement,
  makeCanvas: () => HTMLCanvasElement = () => document.createElement('canvas'),
): InkPainter {
  const layer = makeCanvas();
  let size: SurfaceSize = { width: 0, height: 0, ratio: 1 };
  // A canvas without a 2D context (out of memory, say) draws nothing; the export reports it.
  const draw = (canvas: HTMLCanvasElement, paint: (context: CanvasRenderingContext2D) => void) => {
    const context = canvas.getContext('2d');
    if (context) paint(context);
  };
  const rebuild = (strokes: readonly InkStroke[]) =>
    draw(layer, (context) => paintInkLayer(context, strokes, size.ratio));
  return {
    resize(next, strokes) {
      size = next;
      const pixels = devicePixels(next);
      for (const canvas of [surface, layer]) {
        canvas.width = pixels.width;
        canvas.height = pixels.height;
      }
      rebuild(strokes);
    },
    rebuild,
    commit: (stroke) => draw(layer, (context) => paintFinishedStroke(context, stroke, size.ratio)),
    repaint: (active) => draw(surface, (context) => paintInkSurface(context, layer, active, size.ratio)),
    exportImage: () => exportInkImage(surface, size, makeCanvas),
  };
}
