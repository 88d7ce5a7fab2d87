// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { DEFAULT_DOMAIN, DEFAULT_RANGE, type Figure, paletteColour, PALETTE, readFigure } from './figure-model';
import { curvePath, PLOT_FRAME } from './plot-geometry';
import { angleAt, barGeometry, circlePoint, triangleGeometry } from './shape-geometry';

/** The pieces of a path and the numbers in it. */
const pieces = (d: string) => d.split('M').filter(Boolean);
/** The x coordinates of path data. */
const xs = (d: string | undefined) => numbers(d ?? '').filter((_, i) => i % 2 === 0);
const numbers = (d: string) =>
  d
    .split(/[MLA ]+/)
    .filter(Boolean)
    .map(Number);

function plot(fields: Record<string, unknown>): Extract<Figure, { kind: 'funcao' }> {
  const figure = readFigure({ kind: 'funcao', funcoes: [{ nome: 'sin' }], ...fields });
  if (figure?.kind !== 'funcao') throw new Error('not a plot');
  return figure;
}

describe('reading figure descriptions', () => {
  it.each([
    ['equal ends', [2, 2]],
    ['reversed ends', [3, -3]],
    ['one end', [1]],
    ['three ends', [0, 1, 2]],
    ['a non-finite end', [0, Number.POSITIVE_INFINITY]],
    ['NaN', [Number.NaN, 1]],
    ['texts', ['0', '1']],
    ['no list', 5],
  ])('a domain or range with %s takes the default', (_case, interval) => {
    const figure = plot({ dominio: interval, imagem: interval });
    expect(figure.domain).toEqual(DEFAULT_DOMAIN);
    expect(figure.range).toEqual(DEFAULT_RANGE);
    // No coordinate of the drawing is NaN.
    const [curve] = figure.curves;
    expect(curve).toBeDefined();
    if (curve) expect(numbers(curvePath(curve, figure.domain, figure.range)).every(Number.isFinite)).toBe(true);
  });

  it('keeps a valid domain and range, and reads curve fields with their defaults', () => {
    const figure = plot({
      dominio: [-1, 4],
      imagem: [0, 10],
      funcoes: [
        { nome: 'exp', a: 'dois', b: Number.NaN },
        { nome: 'nada' },
        { nome: 'log2', a: -2, rotulo: 'meu' },
        null,
      ],
    });
    expect(figure.domain).toEqual([-1, 4]);
    expect(figure.range).toEqual([0, 10]);
    expect(figure.curves).toEqual([
      { name: 'exp', a: 1, b: 1, label: 'eˣ' },
      { name: 'log2', a: -2, b: 1, label: 'meu' },
    ]);
  });

  it.each([
    [
      { kind: 'triangulo_retangulo', oposto: 0, adjacente: -5, rotulo_angulo: 7 },
      { opposite: 3, adjacent: 5, angleName: 'θ' },
    ],
    [
      { kind: 'triangulo_retangulo', oposto: Number.NaN },
      { opposite: 3, adjacent: 4, angleName: 'θ' },
    ],
    [
      { kind: 'circulo_trigonometrico', angulo_graus: Number.NEGATIVE_INFINITY },
      { degrees: 30, interactive: false },
    ],
    [
      { kind: 'widget', html: 42, altura: '300' },
      { html: '', height: 380 },
    ],
    [{ kind: 'barras', itens: 'x' }, { items: [] }],
  ])('takes defaults for bad fields of %j', (description, expected) => {
    expect(readFigure(description)).toMatchObject(expected);
  });

  it.each([null, 'funcao', [], {}, { kind: 'mapa' }, { kind: 'constructor' }])('draws nothing for %j', (value) => {
    expect(readFigure(value)).toBeNull();
  });

  it('keeps the first eight bars with a finite value', () => {
    const itens = [
      { rotulo: 'a', valor: 1 },
      { rotulo: 'b', valor: '2' },
      { rotulo: 'c', valor: Number.NaN },
      { valor: 3 },
      ...Array.from({ length: 10 }, (_, i) => ({ rotulo: `n${i}`, valor: i })),
    ];
    const figure = readFigure({ kind: 'barras', itens });
    expect(figure?.kind === 'barras' && figure.items.map((item) => item.label)).toEqual([
      'a',
      '',
      'n0',
      'n1',
      'n2',
      'n3',
      'n4',
      'n5',
    ]);
  });
});

describe('the palette', () => {
  it('cycles, so the fifth to eighth curve or bar are drawn in a colour too', () => {
    expect(Array.from({ length: 8 }, (_, i) => paletteColour(i))).toEqual([...PALETTE, ...PALETTE]);
  });
});

describe('function plot geometry', () => {
  const inRange = (d: string) => {
    const values = numbers(d);
    const xs = values.filter((_, i) => i % 2 === 0);
    const ys = values.filter((_, i) => i % 2 === 1);
    return (
      xs.every((x) => x >= PLOT_FRAME.left && x <= PLOT_FRAME.right) &&
      ys.every((y) => y >= PLOT_FRAME.top && y <= PLOT_FRAME.bottom)
    );
  };

  it('breaks 1/x around 0 where it leaves the range', () => {
    const d = curvePath({ name: 'inversa', a: 1, b: 1, label: '' }, [-6.3, 6.3], [-2, 2]);
    const [left, right] = pieces(d);
    expect(pieces(d)).toHaveLength(2);
    // The left piece ends before x = -0.5 (where 1/x = -2), the right one starts after 0.5.
    const zero = PLOT_FRAME.left + 142;
    expect(Math.max(...xs(left))).toBeLessThan(zero - 11);
    expect(Math.min(...xs(right))).toBeGreaterThan(zero + 11);
    expect(inRange(d)).toBe(true);
  });

  it.each([
    // No sample falls on 0 itself in [-6, 6.5].
    ['1/x over a wide range', 'inversa', [-6, 6.5], [-100, 100], 2],
    ['tan over a wide range', 'tan', [-6.3, 6.3], [-100, 100], 5],
  ] as const)('does not join %s across its poles', (_case, name, domain, range, expected) => {
    const d = curvePath({ name, a: 1, b: 1, label: '' }, domain, range);
    expect(pieces(d)).toHaveLength(expected);
    expect(inRange(d)).toBe(true);
  });

  it('draws only where ln is defined, and nothing for a curve wholly out of range', () => {
    const ln = curvePath({ name: 'ln', a: 1, b: 1, label: '' }, [-6.3, 6.3], [-2, 2]);
    expect(pieces(ln)).toHaveLength(1);
    expect(Math.min(...numbers(ln).filter((_, i) => i % 2 === 0))).toBeGreaterThan(PLOT_FRAME.left + 142);
    expect(curvePath({ name: 'exp', a: 1, b: 1, label: '' }, [-6.3, 6.3], [1000, 2000])).toBe('');
  });

  it('stretches with a and compresses with b', () => {
    const base = numbers(curvePath({ name: 'sin', a: 1, b: 1, label: '' }, DEFAULT_DOMAIN, [-4, 4]));
    const tall = numbers(curvePath({ name: 'sin', a: 2, b: 1, label: '' }, DEFAULT_DOMAIN, [-4, 4]));
    const centre = PLOT_FRAME.bottom - 83;
    const reach = (values: number[]) =>
      Math.max(...values.filter((_, i) => i % 2 === 1).map((y) => Math.abs(y - centre)));
    expect(reach(tall) / reach(base)).toBeCloseTo(2, 1);
  });
});

describe('shape geometry', () => {
  it('lays out a 3-4-5 triangle', () => {
    const { corners, hypotenuse, degrees } = triangleGeometry(3, 4);
    expect(hypotenuse).toBe(5);
    expect(degrees).toBeCloseTo(36.87, 2);
    // k = min(230 / 4, 140 / 3) = 46.67: the height is the limit.
    expect(corners[1].x).toBeCloseTo(46 + 4 * (140 / 3));
    expect(corners[2].y).toBeCloseTo(26);
  });

  it.each([
    [{ x: 226, y: 100 }, 0],
    [{ x: 160, y: 34 }, 90],
    [{ x: 94, y: 100 }, 180],
    [{ x: 160, y: 166 }, 270],
    [{ x: 226, y: 100.01 }, 0],
    [{ x: 160 + 66 * Math.cos(1), y: 100 - 66 * Math.sin(1) }, 57.3],
  ])('reads the angle of %j as %d°', (point, degrees) => {
    expect(angleAt(point)).toBe(degrees);
  });

  it('puts the point on the circle', () => {
    const point = circlePoint(90);
    expect(point.x).toBeCloseTo(160);
    expect(point.y).toBeCloseTo(34);
  });

  it('draws negative values upward like positive ones, and all-zero bars flat', () => {
    const bars = barGeometry([
      { label: 'a', value: -10 },
      { label: 'b', value: 5 },
    ]);
    expect(bars.map((bar) => bar.height)).toEqual([148, 74]);
    expect(bars.map((bar) => bar.y)).toEqual([22, 96]);
    const zero = barGeometry([
      { label: 'a', value: 0 },
      { label: 'b', value: 0 },
    ]);
    expect(zero.every((bar) => bar.height === 0 && bar.y === 170)).toBe(true);
    expect(zero.map((bar) => bar.width)).toEqual([278 / 2 - 8, 278 / 2 - 8]);
  });
});
