import { Fragment } from 'react';
import type { InlinePiece } from './inline';
import { ReplyLink } from './reply-link';
import './inline-text.css';

/** A line's text with its bold, code and link pieces. */
export function InlineText({ pieces }: { pieces: InlinePiece[] }) {
  return pieces.map((piece, index) => {
    switch (piece.type) {
      case 'text':
        return <Fragment key={index}>{piece.text}</Fragment>;
      case 'bold':
        return <strong key={index}>{piece.text}</strong>;
      case 'code':
        return (
          <code key={index} className="qv-reply-code">
            {piece.text}
          </code>
        );
      case 'link':
        return <ReplyLink key={index} href={piece.href} display={piece.display} />;
    }
  });
}
