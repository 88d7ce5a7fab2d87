import { type KeyboardEvent, type PointerEvent, useRef, useState } from 'react';
import { type Figure, figureLabel } from './figure-model';
import { FigureBox, FigureFrame } from './figure-frame';
import { angleArc, angleAt, CIRCLE, circlePoint } from './shape-geometry';

type CircleFigure = Extract<Figure, { kind: 'circulo_trigonometrico' }>;

const AXIS = CIRCLE.r + 14;
const KEY_STEPS: Record<string, number> = {
  ArrowUp: 1,
  ArrowRight: 1,
  ArrowDown: -1,
  ArrowLeft: -1,
  PageUp: 15,
  PageDown: -15,
};

/** The pointer's position in the figure's 320 × 200 box. */
function boxPoint(svg: SVGSVGElement, event: PointerEvent): { x: number; y: number } {
  const matrix = svg.getScreenCTM();
  if (!matrix) return { x: CIRCLE.cx + CIRCLE.r, y: CIRCLE.cy };
  const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
  return { x: point.x, y: point.y };
}

const turn = (degrees: number) => Math.round((((degrees % 360) + 360) % 360) * 10) / 10;

/** The unit circle at an angle, with its sine and cosine; with `interativo` the point is dragged. */
export function TrigCircle({ figure }: { figure: CircleFigure }) {
  const [degrees, setDegrees] = useState(figure.degrees);
  const dragging = useRef(false);
  const point = circlePoint(degrees);
  const radians = (degrees * Math.PI) / 180;

  const follow = (event: PointerEvent<SVGElement>) => {
    const svg = event.currentTarget.ownerSVGElement;
    if (svg) setDegrees(angleAt(boxPoint(svg, event)));
  };
  const onPointerDown = (event: PointerEvent<SVGCircleElement>) => {
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    dragging.current = true;
    follow(event);
  };
  const onPointerMove = (event: PointerEvent<SVGCircleElement>) => {
    if (dragging.current) follow(event);
  };
  const onPointerEnd = () => {
    dragging.current = false;
  };
  const onKeyDown = (event: KeyboardEvent<SVGCircleElement>) => {
    const step = KEY_STEPS[event.key];
    if (step === undefined) return;
    event.preventDefault();
    setDegrees((current) => turn(current + step));
  };

  return (
    <FigureFrame caption={figure.caption} interactive={figure.interactive}>
      <FigureBox label={figureLabel(figure)} controls={figure.interactive}>
        <circle cx={CIRCLE.cx} cy={CIRCLE.cy} r={CIRCLE.r} fill="none" stroke="#334155" />
        <g stroke="#475569">
          <line x1={CIRCLE.cx - AXIS} x2={CIRCLE.cx + AXIS} y1={CIRCLE.cy} y2={CIRCLE.cy} />
          <line x1={CIRCLE.cx} x2={CIRCLE.cx} y1={CIRCLE.cy - AXIS} y2={CIRCLE.cy + AXIS} />
        </g>
        <line x1={point.x} x2={point.x} y1={point.y} y2={CIRCLE.cy} stroke="#34d399" strokeDasharray="3 3" />
        <line x1={point.x} x2={CIRCLE.cx} y1={point.y} y2={point.y} stroke="#fbbf24" strokeDasharray="3 3" />
        <path d={angleArc(degrees, 20)} fill="none" stroke="#fbbf24" />
        <line x1={CIRCLE.cx} y1={CIRCLE.cy} x2={point.x} y2={point.y} stroke="#818cf8" strokeWidth={2} />
        <g fontSize={10}>
          <text x={CIRCLE.cx + 24} y={CIRCLE.cy - 6} fill="#fbbf24">
            {Math.round(degrees)}°
          </text>
          <text x={6} y={16} fill="#34d399">
            sen = {Math.sin(radians).toFixed(3)}
          </text>
          <text x={6} y={30} fill="#fbbf24">
            cos = {Math.cos(radians).toFixed(3)}
          </text>
          {figure.interactive && (
            <text x={314} y={194} textAnchor="end" fill="#64748b">
              arraste o ponto
            </text>
          )}
        </g>
        {figure.interactive ? (
          <g className="qv-circle-handle">
            <circle cx={point.x} cy={point.y} r={6} fill="#818cf8" pointerEvents="none" />
            <circle
              cx={point.x}
              cy={point.y}
              r={16}
              fill="transparent"
              role="slider"
              tabIndex={0}
              aria-label="ângulo"
              aria-valuemin={0}
              aria-valuemax={360}
              aria-valuenow={degrees}
              aria-valuetext={`${Math.round(degrees)}°`}
              onPointerDown={onPointerDown}
              onPointerMove={onPointerMove}
              onPointerUp={onPointerEnd}
              onPointerCancel={onPointerEnd}
              onKeyDown={onKeyDown}
            />
          </g>
        ) : (
          <circle cx={point.x} cy={point.y} r={3.5} fill="#818cf8" />
        )}
      </FigureBox>
    </FigureFrame>
  );
}
