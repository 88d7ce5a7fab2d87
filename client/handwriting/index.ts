// Handwriting: the ink overlay with its calculator, and the ink module the paper reader shares.
export { ScientificCalculator } from './calculator/scientific-calculator';
export { HandwritingCanvas, type HandwritingCanvasProps } from './overlay/handwriting-canvas';
export {
  appendInkSamples,
  inkPointFromEvent,
  inkStrokeOutline,
  type InkOutline,
  type InkPoint,
  type InkPointerType,
  type InkStroke,
} from './ink/handwriting-ink';
