// The TeX typesetter, loaded in its own chunk by the pages that show lessons.
// KaTeX builds the formula as DOM nodes itself (no HTML text is parsed) with
// links, \includegraphics and other trusted commands refused, errors drawn in
// place of the formula, and macro expansion and sizes bounded.
import katex from 'katex';
import 'katex/dist/katex.min.css';

const OPTIONS = {
  output: 'html',
  throwOnError: false,
  trust: false,
  strict: false,
  // A formula that expands macros without end stops with an error shown in its place.
  maxExpand: 1000,
  // No rule or box larger than this many em.
  maxSize: 40,
  errorColor: '#f87171',
} as const;

/** The typeset formula in a detached element, or null when the typesetter fails anyway. */
export function typeset(tex: string, display: boolean): HTMLElement | null {
  const holder = document.createElement('span');
  try {
    katex.render(tex, holder, { ...OPTIONS, displayMode: display });
  } catch {
    return null;
  }
  return holder;
}
