// The one look of every chart tooltip: the surface, a neutral border, 8 px corners, 12 px text.
import type { CSSProperties } from 'react';

export const CHART_TOOLTIP: {
  contentStyle: CSSProperties;
  labelStyle: CSSProperties;
  itemStyle: CSSProperties;
  cursor: { fill: string };
} = {
  contentStyle: {
    background: 'var(--color-surface)',
    border: '1px solid var(--color-neutral-700)',
    borderRadius: 8,
    fontSize: 12,
    color: 'var(--color-neutral-100)',
  },
  labelStyle: { color: 'var(--color-neutral-300)' },
  itemStyle: { color: 'var(--color-neutral-100)' },
  cursor: { fill: 'color-mix(in srgb, var(--color-accent-400) 8%, transparent)' },
};
