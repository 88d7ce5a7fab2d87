import type { ButtonHTMLAttributes, Ref } from 'react';
import './ui.css';

/** `link` is a borderless accent text button ("ver todas", "Limpar filtros"), 32 px high. */
export type ButtonVariant = 'primary' | 'outline' | 'ghost' | 'danger' | 'link';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  /** Without one, the theme's plain bordered button. */
  variant?: ButtonVariant;
  /** 32 px high with 12 px text (44 px on touch and narrow windows). */
  small?: boolean;
  /** A request runs: disabled, marked busy and spinning, with its label kept. */
  busy?: boolean;
  ref?: Ref<HTMLButtonElement>;
}

export function buttonClass(variant?: ButtonVariant, small = false, extra?: string): string {
  const classes = ['n-btn'];
  if (variant) classes.push(`n-btn-${variant}`);
  if (small) classes.push('qv-btn-small');
  if (extra) classes.push(extra);
  return classes.join(' ');
}

/** The theme's button as a component. */
export function Button({
  variant,
  small = false,
  busy = false,
  disabled,
  className,
  children,
  ref,
  ...rest
}: ButtonProps) {
  return (
    <button
      ref={ref}
      type="button"
      {...rest}
      className={buttonClass(variant, small, className)}
      disabled={disabled || busy}
      aria-busy={busy || undefined}
    >
      {busy ? <span className="n-spinner qv-btn-spinner" aria-hidden="true" /> : null}
      {children}
    </button>
  );
}
