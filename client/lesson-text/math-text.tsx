import { Fragment, type ReactNode, useMemo } from 'react';
import { MathFormula } from './math-formula';
import { splitMath } from './math-segments';
import './lesson-text.css';

interface MathTextProps {
  text: string | null | undefined;
  /** Draws each prose piece (for instance `inlineMarkdown`); plain text without it. */
  inline?: (text: string) => ReactNode;
}

/** Prose with TeX math: delimited formulas and bare commands are typeset, the rest is prose. */
export function MathText({ text, inline }: MathTextProps) {
  const segments = useMemo(() => splitMath(text), [text]);
  return (
    <>
      {segments.map((segment, index) =>
        segment.kind === 'math' ? (
          <MathFormula key={index} tex={segment.value} display={segment.display} />
        ) : (
          <Fragment key={index}>{inline ? inline(segment.value) : segment.value}</Fragment>
        ),
      )}
    </>
  );
}
