import type { ReactNode } from 'react';
import './ui.css';

/** `boss` is a deep accent, stronger than `accent` (a boss quest's badge). */
export type ChipTone = 'plain' | 'accent' | 'ok' | 'warn' | 'bad' | 'info' | 'gold' | 'boss';

export interface ChipProps {
  tone?: ChipTone;
  /** A number drawn after the text, in a small round badge. */
  count?: number;
  /** Makes the chip a toggle button; `onClick` makes it a button. Pressed, a plain chip turns accent and a toned one is ringed in its tone. */
  pressed?: boolean;
  onClick?: () => void;
  disabled?: boolean;
  /** The button's name when the text alone does not say it. */
  label?: string;
  title?: string;
  className?: string;
  children: ReactNode;
}

function chipClass(shape: 'chip' | 'pill', tone: ChipTone, button: boolean, className?: string): string {
  const classes = ['n-chip', `qv-ui-${shape}`];
  if (tone !== 'plain') classes.push(`n-chip-${tone}`);
  if (button) classes.push(tone === 'plain' ? 'qv-chip-button' : 'qv-chip-button qv-chip-toned');
  if (className) classes.push(className);
  return classes.join(' ');
}

function ChipBody({
  shape,
  tone = 'plain',
  count,
  pressed,
  onClick,
  disabled,
  label,
  title,
  className,
  children,
}: ChipProps & { shape: 'chip' | 'pill' }) {
  const content = (
    <>
      {children}
      {count !== undefined ? <span className="qv-chip-count">{count}</span> : null}
    </>
  );
  if (!onClick) {
    return (
      <span className={chipClass(shape, tone, false, className)} title={title}>
        {content}
      </span>
    );
  }
  return (
    <button
      type="button"
      className={chipClass(shape, tone, true, className)}
      aria-pressed={pressed}
      aria-label={label}
      title={title}
      disabled={disabled}
      onClick={onClick}
    >
      {content}
    </button>
  );
}

/** A small tinted tag, or a filter toggle when it has `onClick`. */
export function Chip(props: ChipProps) {
  return <ChipBody {...props} shape="chip" />;
}

/** A chip with round ends. */
export function Pill(props: ChipProps) {
  return <ChipBody {...props} shape="pill" />;
}
