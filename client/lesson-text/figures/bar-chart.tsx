import { useMemo } from 'react';
import { type Figure, figureLabel, paletteColour } from './figure-model';
import { FigureBox, FigureFrame } from './figure-frame';
import { barGeometry } from './shape-geometry';

type BarsFigure = Extract<Figure, { kind: 'barras' }>;

/** Up to eight bars, negative values drawn upward like positive ones; nothing without a valid item. */
export function BarChart({ figure }: { figure: BarsFigure }) {
  const bars = useMemo(() => barGeometry(figure.items), [figure.items]);
  if (figure.items.length === 0) return null;
  return (
    <FigureFrame caption={figure.caption} interactive={false}>
      <FigureBox label={figureLabel(figure)}>
        {bars.map((bar, index) => {
          const item = figure.items[index] ?? { label: '', value: 0 };
          return (
            <g key={index}>
              <rect
                x={bar.x}
                y={bar.y}
                width={bar.width}
                height={bar.height}
                rx={2}
                fill={paletteColour(index)}
                fillOpacity={0.75}
              />
              <text x={bar.centre} y={bar.y - 4} textAnchor="middle" fontSize={9} fill="#cbd5e1">
                {String(item.value)}
              </text>
              <text x={bar.centre} y={184} textAnchor="middle" fontSize={9} fill="#94a3b8">
                {Array.from(item.label).slice(0, 10).join('')}
              </text>
            </g>
          );
        })}
      </FigureBox>
    </FigureFrame>
  );
}
