import { useMemo } from 'react';
import { type Figure, figureLabel } from './figure-model';
import { FigureBox, FigureFrame } from './figure-frame';
import { triangleGeometry } from './shape-geometry';

type TriangleFigure = Extract<Figure, { kind: 'triangulo_retangulo' }>;

/** A right triangle from its legs, with the angle at the left marked and named. */
export function RightTriangle({ figure }: { figure: TriangleFigure }) {
  const { opposite, adjacent, angleName } = figure;
  const { corners, hypotenuse, degrees } = useMemo(() => triangleGeometry(opposite, adjacent), [opposite, adjacent]);
  const [start, right, top] = corners;
  const arcEnd = {
    x: start.x + 22 * Math.cos((degrees * Math.PI) / 180),
    y: start.y - 22 * Math.sin((degrees * Math.PI) / 180),
  };
  return (
    <FigureFrame caption={figure.caption} interactive={false}>
      <FigureBox label={figureLabel(figure)}>
        <polygon
          points={`${start.x},${start.y} ${right.x},${right.y} ${top.x},${top.y}`}
          fill="#818cf8"
          fillOpacity={0.1}
          stroke="#818cf8"
          strokeWidth={1.5}
        />
        <path d={`M${right.x - 10} ${right.y}V${right.y - 10}H${right.x}`} fill="none" stroke="#818cf8" />
        <path d={`M${start.x + 22} ${start.y}A22 22 0 0 0 ${arcEnd.x} ${arcEnd.y}`} fill="none" stroke="#fbbf24" />
        <g fontSize={10}>
          <text x={start.x + 28} y={start.y - 6} fill="#fbbf24">
            {angleName} = {degrees.toFixed(1)}°
          </text>
          <text x={(start.x + right.x) / 2} y={start.y + 14} textAnchor="middle" fill="#cbd5e1">
            adjacente = {adjacent}
          </text>
          <text x={right.x + 6} y={(right.y + top.y) / 2} fill="#cbd5e1">
            oposto = {opposite}
          </text>
          <text x={(start.x + top.x) / 2 - 6} y={(start.y + top.y) / 2 - 6} textAnchor="end" fill="#34d399">
            hip = {hypotenuse.toFixed(2)}
          </text>
        </g>
      </FigureBox>
    </FigureFrame>
  );
}
