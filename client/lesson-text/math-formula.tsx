import { memo, type RefObject, useLayoutEffect, useMemo, useRef } from 'react';
import { typesetFormula, useMathReady } from './math-engine';
import { useNearScreen } from './near-screen';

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
    // The kept formula is copied in: its nodes are the typesetter's own, never parsed from text.
    if (typeset) holder.current?.replaceChildren(typeset.cloneNode(true));
  }, [typeset]);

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
