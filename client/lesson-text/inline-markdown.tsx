import type { ReactNode } from 'react';
import { inlinePieces } from './inline-pieces';
import { LessonLink } from './lesson-link';

/** Plain text and styled pieces: links, strong, emphasis and code. */
export function inlineMarkdown(text: string): ReactNode[] {
  return inlinePieces(text).map((piece, index) => {
    switch (piece.kind) {
      case 'plain':
        return piece.text;
      case 'strong':
        return (
          <strong key={index} className="qv-lesson-strong">
            {piece.text}
          </strong>
        );
      case 'emphasis':
        return (
          <em key={index} className="qv-lesson-emphasis">
            {piece.text}
          </em>
        );
      case 'code':
        return (
          <code key={index} className="qv-lesson-code">
            {piece.text}
          </code>
        );
      case 'link':
        return (
          <LessonLink key={index} href={piece.href}>
            {piece.text}
          </LessonLink>
        );
    }
  });
}
