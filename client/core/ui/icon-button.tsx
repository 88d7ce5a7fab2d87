import type { ButtonHTMLAttributes, ReactNode, Ref } from 'react';
import './ui.css';

export interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'aria-label' | 'title'> {
  /** The button's name, read out and shown as its tooltip. */
  label: string;
  /** Without a tooltip where the name is already written beside the button. */
  tooltip?: boolean;
  ref?: Ref<HTMLButtonElement>;
  children: ReactNode;
}

/** A square button that shows only an icon; its name is required. */
export function IconButton({ label, tooltip = true, className, children, ref, ...rest }: IconButtonProps) {
  return (
    <button
      ref={ref}
      type="button"
      {...rest}
      className={className ? `qv-ui-icon-btn ${className}` : 'qv-ui-icon-btn'}
      aria-label={label}
      title={tooltip ? label : undefined}
    >
      {children}
    </button>
  );
}
