import { memo, type RefObject, useLayoutEffect, useMemo, useRef } from 'react';
import { typesetFormula, useMathReady } from './math-engine';
import { useNearScreen } from './near-screen';

// A display formula wider than its column scrolls sideways; it then takes the
// keyboard focus so that the arrow keys can scroll it. One observer serves them all.
let overflowWatch: ResizeObserver | null | undefined;

function markScrollable(element: Element): void {
  if (element.scrollWidth > element.clientWidth + 1) element.setAttribute('tabindex', '0');
  else element.removeAttribute('tabindex');
}

function watchOverflow(): ResizeObserver | null {
  if (overflowWatch === undefined) {
    overflowWatch =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver((entries) => entries.forEach((entry) => markScrollable(entry.target)));
  }
  return overflowWatch;
}

interface MathFormulaProps {
  tex: string;
  display: boolean;
}

/**
 * One formula: a scrollable block for display math, an inline block for
 * inline math. The TeX source shows in a monospaced face while the
 * typesetter loads or the formula is far from the screen, and stays when
 * typesetting fails.
 */
export const MathFormula = memo(function MathFormula({ tex, display }: MathFormulaProps) {
  const ready = useMathReady();
  const near = useNearScreen();
  const typeset = useMemo(
    () => (ready && near ? typesetFormula(tex, display) : undefined),
    [ready, near, tex, display],
  );
  const holder = useRef<HTMLElement>(null);

  useLayoutEffect(() => {
    const element = holder.current;
    if (!typeset || !element) return undefined;
    // The kept formula is copied in: its nodes are the typesetter's own, never parsed from text.
    element.replaceChildren(typeset.cloneNode(true));
    if (!display) return undefined;
    const watch = watchOverflow();
    watch?.observe(element);
    return () => watch?.unobserve(element);
  }, [typeset, display]);

  const className = display ? 'qv-math qv-math-display' : 'qv-math qv-math-inline';
  if (!typeset) {
    return (
      <code className={`${className} qv-math-source`} aria-busy={typeset === undefined || undefined}>
        {tex}
      </code>
    );
  }
  // The typeset nodes carry no text a reader can follow; the source names the formula.
  return display ? (
    <div ref={holder as RefObject<HTMLDivElement>} className={className} role="math" aria-label={tex} />
  ) : (
    <span ref={holder as RefObject<HTMLSpanElement>} className={className} role="math" aria-label={tex} />
  );
});
