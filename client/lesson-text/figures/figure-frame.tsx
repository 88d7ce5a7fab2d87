import type { ReactNode } from 'react';

interface FigureFrameProps {
  caption: string;
  interactive: boolean;
  /** Takes the whole width (a widget) instead of a medium one. */
  wide?: boolean;
  children: ReactNode;
}

/** The rounded frame around a figure, with the interactive label above and the caption below. */
export function FigureFrame({ caption, interactive, wide = false, children }: FigureFrameProps) {
  return (
    <figure className={wide ? 'qv-figure qv-figure-wide' : 'qv-figure'}>
      {interactive && <div className="qv-figure-kicker">🧩 exploração interativa</div>}
      {children}
      {caption !== '' && <figcaption className="qv-figure-caption">{caption}</figcaption>}
    </figure>
  );
}

interface FigureBoxProps {
  label: string;
  children: ReactNode;
}

/** The 320 × 200 drawing box, scaled to the frame's width. */
export function FigureBox({ label, children }: FigureBoxProps) {
  return (
    <svg className="qv-figure-box" viewBox="0 0 320 200" role="img" aria-label={label}>
      {children}
    </svg>
  );
}
