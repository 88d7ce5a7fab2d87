// Lesson text: prose with a small markdown subset and TeX math, and figures.
// Study, tutoring and paper pages render service text through these.
export { LessonFigure } from './figures/lesson-figure';
export type { Figure } from './figures/figure-model';
export { inlineMarkdown } from './inline-markdown';
export { LessonMarkdown } from './lesson-markdown';
export { loadMath } from './math-engine';
export { MathText } from './math-text';
