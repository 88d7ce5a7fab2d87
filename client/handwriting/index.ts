// Handwriting: the ink overlay and the calculator beside it.
export { ScientificCalculator } from './calculator/scientific-calculator';
