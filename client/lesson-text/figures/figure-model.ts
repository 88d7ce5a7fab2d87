// Figure descriptions as the service sends them, read field by field. A
// numeric field that is not a finite number takes its default; a domain or
// range whose ends are missing, equal or reversed takes the default too, so
// no coordinate is ever NaN.

export const PALETTE = ['#818cf8', '#34d399', '#fbbf24', '#f472b6'] as const;

/** The palette colour of the curve or bar at `position`; it cycles when there are more than four. */
export const paletteColour = (position: number): string => PALETTE[position % PALETTE.length] ?? PALETTE[0];

export type PlotName =
  | 'sin' | 'cos' | 'tan' | 'exp' | 'ln' | 'log' | 'log2' | 'sqrt' | 'quadratica' | 'cubica' | 'inversa' | 'modulo'; // prettier-ignore

export const PLOT_FUNCTIONS: Record<PlotName, { f: (u: number) => number; label: string }> = {
  sin: { f: Math.sin, label: 'sen(x)' },
  cos: { f: Math.cos, label: 'cos(x)' },
  tan: { f: Math.tan, label: 'tan(x)' },
  exp: { f: Math.exp, label: 'eˣ' },
  ln: { f: Math.log, label: 'ln(x)' },
  log: { f: Math.log10, label: 'log(x)' },
  log2: { f: Math.log2, label: 'log₂(x)' },
  sqrt: { f: Math.sqrt, label: '√x' },
  quadratica: { f: (u) => u * u, label: 'x²' },
  cubica: { f: (u) => u * u * u, label: 'x³' },
  inversa: { f: (u) => 1 / u, label: '1/x' },
  modulo: { f: Math.abs, label: '|x|' },
};

export interface PlotCurve {
  name: PlotName;
  a: number;
  b: number;
  label: string;
}

export type Interval = readonly [number, number];

export type Figure =
  | { kind: 'funcao'; caption: string; interactive: boolean; curves: PlotCurve[]; domain: Interval; range: Interval }
  | { kind: 'triangulo_retangulo'; caption: string; opposite: number; adjacent: number; angleName: string }
  | { kind: 'circulo_trigonometrico'; caption: string; interactive: boolean; degrees: number }
  | { kind: 'barras'; caption: string; items: BarItem[] }
  | { kind: 'widget'; caption: string; html: string; height: number };

export interface BarItem {
  label: string;
  value: number;
}

export const DEFAULT_DOMAIN: Interval = [-6.3, 6.3];
export const DEFAULT_RANGE: Interval = [-2, 2];
export const MAX_BARS = 8;
export const WIDGET_MAX_CHARS = 30000;

type Fields = Record<string, unknown>;

const isRecord = (value: unknown): value is Fields =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const numberOr = (value: unknown, fallback: number): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;

const textOr = (value: unknown, fallback: string): string => (typeof value === 'string' ? value : fallback);

/** [start, end] with finite ends and start below end, else the default. */
export function intervalOr(value: unknown, fallback: Interval): Interval {
  if (!Array.isArray(value) || value.length !== 2) return fallback;
  const [start, end] = value as unknown[];
  if (typeof start !== 'number' || typeof end !== 'number') return fallback;
  if (!Number.isFinite(start) || !Number.isFinite(end) || start >= end) return fallback;
  return [start, end];
}

function readCurves(value: unknown): PlotCurve[] {
  if (!Array.isArray(value)) return [];
  const curves: PlotCurve[] = [];
  for (const item of value) {
    if (!isRecord(item) || typeof item.nome !== 'string' || !Object.hasOwn(PLOT_FUNCTIONS, item.nome)) continue;
    const name = item.nome as PlotName;
    const label = typeof item.rotulo === 'string' && item.rotulo !== '' ? item.rotulo : PLOT_FUNCTIONS[name].label;
    curves.push({ name, a: numberOr(item.a, 1), b: numberOr(item.b, 1), label });
  }
  return curves;
}

function readBars(value: unknown): BarItem[] {
  if (!Array.isArray(value)) return [];
  const items: BarItem[] = [];
  for (const item of value) {
    if (items.length === MAX_BARS) break;
    if (!isRecord(item) || typeof item.valor !== 'number' || !Number.isFinite(item.valor)) continue;
    items.push({ label: textOr(item.rotulo, ''), value: item.valor });
  }
  return items;
}

/** A leg: its absolute value, the default when it is zero or not a finite number. */
const legOr = (value: unknown, fallback: number): number => Math.abs(numberOr(value, fallback)) || fallback;

/** The figure to draw, or null when the description names no known kind. */
export function readFigure(value: unknown): Figure | null {
  if (!isRecord(value)) return null;
  const caption = textOr(value.caption, '');
  const interactive = value.interativo === true;
  switch (value.kind) {
    case 'funcao':
      return {
        kind: 'funcao',
        caption,
        interactive,
        curves: readCurves(value.funcoes),
        domain: intervalOr(value.dominio, DEFAULT_DOMAIN),
        range: intervalOr(value.imagem, DEFAULT_RANGE),
      };
    case 'triangulo_retangulo':
      return {
        kind: 'triangulo_retangulo',
        caption,
        opposite: legOr(value.oposto, 3),
        adjacent: legOr(value.adjacente, 4),
        angleName: textOr(value.rotulo_angulo, 'θ') || 'θ',
      };
    case 'circulo_trigonometrico':
      return { kind: 'circulo_trigonometrico', caption, interactive, degrees: numberOr(value.angulo_graus, 30) };
    case 'barras':
      return { kind: 'barras', caption, items: readBars(value.itens) };
    case 'widget':
      return { kind: 'widget', caption, html: textOr(value.html, ''), height: numberOr(value.altura, 380) };
    default:
      return null;
  }
}

const DEFAULT_LABELS: Record<Figure['kind'], string> = {
  funcao: 'gráfico',
  triangulo_retangulo: 'triângulo retângulo',
  circulo_trigonometrico: 'círculo trigonométrico',
  barras: 'gráfico de barras',
  widget: 'exploração interativa',
};

/** The figure's accessible name: its caption, else a name by kind. */
export const figureLabel = (figure: Figure): string => figure.caption || DEFAULT_LABELS[figure.kind];
