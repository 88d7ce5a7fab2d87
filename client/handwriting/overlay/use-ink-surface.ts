import { useEffect, useRef, useState } from 'react';
import { createCanvasPainter } from '../ink/ink-render';
import { bindInkPointers, createInkSurface, elementCapture, type InkSurface, type InkTools } from '../ink/ink-surface';

/**
 * The drawing surface behind a canvas: created with the canvas, sized to it on every window
 * resize, fed its pointer events, and told the current tools.
 */
export function useInkSurface(tools: InkTools) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const surfaceRef = useRef<InkSurface | null>(null);
  const toolsRef = useRef(tools);
  const [empty, setEmpty] = useState(true);

  useEffect(() => {
    toolsRef.current = tools;
    surfaceRef.current?.setTools(tools);
  }, [tools]);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const surface = createInkSurface({
      painter: createCanvasPainter(canvas),
      capture: elementCapture(canvas),
      bounds: () => canvas.getBoundingClientRect(),
      tools: toolsRef.current,
      onEmptyChange: setEmpty,
    });
    surfaceRef.current = surface;
    const fit = () => {
      const { width, height } = canvas.getBoundingClientRect();
      surface.resize({ width, height, ratio: window.devicePixelRatio || 1 });
    };
    fit();
    window.addEventListener('resize', fit);
    const unbind = bindInkPointers(canvas, surface);
    return () => {
      unbind();
      window.removeEventListener('resize', fit);
      surface.dispose();
      surfaceRef.current = null;
    };
  }, []);

  return {
    canvasRef,
    empty,
    undo: () => surfaceRef.current?.undo(),
    clear: () => surfaceRef.current?.clear(),
    exportImage: (): Promise<Blob> =>
      surfaceRef.current ? surfaceRef.current.exportImage() : Promise.reject(new Error('no drawing surface')),
  };
}
