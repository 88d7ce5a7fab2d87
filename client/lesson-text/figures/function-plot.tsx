import { useId, useMemo, useState } from 'react';
import { type Figure, figureLabel, paletteColour } from './figure-model';
import { FigureBox, FigureFrame } from './figure-frame';
import { curvePath, PLOT_FRAME, plotX, plotY, rangeLabel } from './plot-geometry';

type PlotFigure = Extract<Figure, { kind: 'funcao' }>;

const LABEL_FONT = 'ui-monospace, monospace';

interface SliderProps {
  name: 'a' | 'b';
  curve: string;
  value: number;
  min: number;
  onChange: (value: number) => void;
}

function Slider({ name, curve, value, min, onChange }: SliderProps) {
  const id = useId();
  return (
    <div className="qv-plot-slider">
      <label htmlFor={id}>
        {name}={value.toFixed(1)}
      </label>
      <input
        id={id}
        type="range"
        min={min}
        max={3}
        step={0.1}
        value={value}
        aria-label={`${name} de ${curve}`}
        onChange={(event) => onChange(Math.round(Number(event.target.value) * 10) / 10)}
      />
    </div>
  );
}

/** A plot of y = a · f(b · x) curves; with `interativo` the first two get sliders for a and b. */
export function FunctionPlot({ figure }: { figure: PlotFigure }) {
  // Slider values per curve position; the figure itself stays as given.
  const [changed, setChanged] = useState<Record<string, number>>({});
  const curves = useMemo(
    () =>
      figure.curves.map((curve, index) => ({
        ...curve,
        a: changed[`${index}a`] ?? curve.a,
        b: changed[`${index}b`] ?? curve.b,
      })),
    [figure.curves, changed],
  );
  const paths = useMemo(
    () => curves.map((curve) => curvePath(curve, figure.domain, figure.range)),
    [curves, figure.domain, figure.range],
  );
  if (curves.length === 0) return null;

  const { domain, range } = figure;
  const xAxis = range[0] <= 0 && 0 <= range[1] ? plotY(0, range) : null;
  const yAxis = domain[0] <= 0 && 0 <= domain[1] ? plotX(0, domain) : null;
  const set = (key: string, value: number) => setChanged((values) => ({ ...values, [key]: value }));

  return (
    <FigureFrame caption={figure.caption} interactive={figure.interactive}>
      <FigureBox label={figureLabel(figure)}>
        <rect
          x={PLOT_FRAME.left}
          y={PLOT_FRAME.top}
          width={PLOT_FRAME.right - PLOT_FRAME.left}
          height={PLOT_FRAME.bottom - PLOT_FRAME.top}
          fill="none"
          stroke="#1e293b"
        />
        {xAxis !== null && (
          <line x1={PLOT_FRAME.left} x2={PLOT_FRAME.right} y1={xAxis} y2={xAxis} stroke="#475569" strokeWidth={1} />
        )}
        {yAxis !== null && (
          <line x1={yAxis} x2={yAxis} y1={PLOT_FRAME.top} y2={PLOT_FRAME.bottom} stroke="#475569" strokeWidth={1} />
        )}
        <g fill="#64748b" fontSize={9} fontFamily={LABEL_FONT}>
          <text x={PLOT_FRAME.left} y={PLOT_FRAME.bottom + 11}>
            {rangeLabel(domain[0])}
          </text>
          <text x={PLOT_FRAME.right} y={PLOT_FRAME.bottom + 11} textAnchor="end">
            {rangeLabel(domain[1])}
          </text>
          <text x={PLOT_FRAME.left - 2} y={PLOT_FRAME.top + 7} textAnchor="end">
            {rangeLabel(range[1])}
          </text>
          <text x={PLOT_FRAME.left - 2} y={PLOT_FRAME.bottom} textAnchor="end">
            {rangeLabel(range[0])}
          </text>
        </g>
        {paths.map((d, index) => (
          <path key={index} d={d} fill="none" stroke={paletteColour(index)} strokeWidth={1.8} />
        ))}
        {curves.map((curve, index) => (
          <text key={index} x={308} y={20 + 12 * index} textAnchor="end" fontSize={10} fill={paletteColour(index)}>
            {curve.label}
          </text>
        ))}
      </FigureBox>
      {figure.interactive && (
        <div className="qv-plot-controls">
          {curves.slice(0, 2).map((curve, index) => (
            <div key={index} className="qv-plot-curve">
              <span className="qv-plot-curve-name" style={{ color: paletteColour(index) }}>
                {curve.label}
              </span>
              <Slider name="a" curve={curve.label} value={curve.a} min={-3} onChange={(v) => set(`${index}a`, v)} />
              <Slider name="b" curve={curve.label} value={curve.b} min={0.1} onChange={(v) => set(`${index}b`, v)} />
            </div>
          ))}
          <p className="qv-plot-hint">a estica/encolhe na vertical · b comprime/estica na horizontal</p>
        </div>
      )}
    </FigureFrame>
  );
}
