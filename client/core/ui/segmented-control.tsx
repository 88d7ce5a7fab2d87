import type { ReactNode } from 'react';
import './ui.css';

export interface Segment<T extends string | number> {
  value: T;
  label: ReactNode;
  /** The segment's name when its label is not text (an icon, a figure with a caption). */
  name?: string;
}

export interface SegmentedControlProps<T extends string | number> {
  /** The group's name. */
  label: string;
  segments: readonly Segment<T>[];
  value: T;
  onChange(value: T): void;
  disabled?: boolean;
  className?: string;
}

/** A row of toggle buttons of which exactly one is pressed. */
export function SegmentedControl<T extends string | number>({
  label,
  segments,
  value,
  onChange,
  disabled = false,
  className,
}: SegmentedControlProps<T>) {
  return (
    <div className={className ? `qv-segments ${className}` : 'qv-segments'} role="group" aria-label={label}>
      {segments.map((segment) => (
        <button
          key={String(segment.value)}
          type="button"
          className="qv-segment"
          aria-pressed={segment.value === value}
          aria-label={segment.name}
          disabled={disabled}
          onClick={() => onChange(segment.value)}
        >
          {segment.label}
        </button>
      ))}
    </div>
  );
}
