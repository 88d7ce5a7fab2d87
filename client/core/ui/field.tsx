import { useId, type ReactNode } from 'react';
import './ui.css';

export interface FieldControlProps {
  id: string;
  'aria-describedby'?: string;
  'aria-invalid'?: boolean;
}

export interface FieldProps {
  label: ReactNode;
  /** A line under the control saying what goes in it. */
  hint?: ReactNode;
  /** Shown instead of the hint, announced, and marks the control invalid. */
  error?: string | null;
  /** Characters used, shown at the right of the label as "used/max". */
  count?: { used: number; max: number };
  className?: string;
  /** Draws the control with the ids that tie it to the label, hint and error. */
  children: (control: FieldControlProps) => ReactNode;
}

/** A labelled form control with its hint, error line and character count. */
export function Field({ label, hint, error, count, className, children }: FieldProps) {
  const id = useId();
  const controlId = `${id}-control`;
  const noteId = `${id}-note`;
  const hasNote = Boolean(error) || hint !== undefined;
  return (
    <div className={className ? `qv-ui-field ${className}` : 'qv-ui-field'}>
      <div className="qv-ui-field-head">
        <label className="qv-ui-field-label" htmlFor={controlId}>
          {label}
        </label>
        {count ? (
          <span className={count.used > count.max ? 'qv-ui-field-count is-over' : 'qv-ui-field-count'}>
            {`${count.used}/${count.max}`}
          </span>
        ) : null}
      </div>
      {children({
        id: controlId,
        'aria-describedby': hasNote ? noteId : undefined,
        'aria-invalid': error ? true : undefined,
      })}
      {error ? (
        <span className="qv-ui-field-error" id={noteId} role="alert">
          {error}
        </span>
      ) : hint !== undefined ? (
        <span className="qv-ui-field-hint" id={noteId}>
          {hint}
        </span>
      ) : null}
    </div>
  );
}
