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
  /** Holds a control: then it is a group, not a picture whose insides no one can reach. */
  controls?: boolean;
  children: ReactNode;
}

/** The 320 × 200 drawing box, scaled to the frame's width. */
export function FigureBox({ label, controls = false, children }: FigureBoxProps) {
  return (
    <svg className="qv-figure-box" viewBox="0 0 320 200" role={controls ? 'group' : 'img'} aria-label={label}>
      {children}
    </svg>
  );
}
