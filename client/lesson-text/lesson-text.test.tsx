import { act, fireEvent, render, screen } from '@testing-library/react';
import katex from 'katex';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { openExternal } from '../core/shell';
import { LessonFigure } from './figures/lesson-figure';
import { isLinkAddress } from './inline-pieces';
import { inlineMarkdown } from './inline-markdown';
import { LessonMarkdown } from './lesson-markdown';
import { loadMath } from './math-engine';
import { MathText } from './math-text';

vi.mock('../core/shell', () => ({ openExternal: vi.fn(() => Promise.resolve()) }));

beforeAll(async () => {
  await loadMath();
});

const HOSTILE = [
  '$\\href{javascript:alert(1)}{clique}$',
  '\\(\\url{javascript:alert(1)}\\)',
  '$$\\includegraphics[height=1em]{https://evil.example/x.png}$$',
  '$\\htmlId{x}{y} \\htmlStyle{color:red}{z} \\href{JaVaScRiPt:alert(1)}{a}$',
  '[a](javascript:alert(1)) [b](JAVASCRIPT:alert(1)) [c](data:text/html,<b>x</b>) [d](//evil.example/x)',
  '<img src=x onerror="alert(1)"> <script>alert(1)</script> <a href="javascript:alert(1)">x</a>',
  '**<iframe src="https://evil.example"></iframe>** `<svg onload=alert(1)>` *<b onmouseover=alert(1)>b</b>*',
  '\\frac{<img src=x onerror=alert(1)>}{2}',
];

const RENDERERS: [string, (text: string) => React.ReactNode][] = [
  ['MathText', (text) => <MathText text={text} />],
  ['MathText with inline marks', (text) => <MathText text={text} inline={inlineMarkdown} />],
  ['LessonMarkdown', (text) => <LessonMarkdown text={text} />],
  ['inlineMarkdown', (text) => <>{inlineMarkdown(text)}</>],
  [
    'a figure caption',
    (text) => <LessonFigure figure={{ kind: 'triangulo_retangulo', caption: text, rotulo_angulo: text }} />,
  ],
  [
    'a plot label',
    (text) => <LessonFigure figure={{ kind: 'funcao', caption: text, funcoes: [{ nome: 'sin', rotulo: text }] }} />,
  ],
  ['a bar label', (text) => <LessonFigure figure={{ kind: 'barras', itens: [{ rotulo: text, valor: 1 }] }} />],
];

function assertInert(root: HTMLElement): void {
  expect(root.querySelectorAll('script, img, iframe, object, embed, svg svg, foreignObject, form')).toHaveLength(0);
  for (const element of root.querySelectorAll('*')) {
    for (const attribute of element.attributes) {
      expect(attribute.name.startsWith('on'), `${attribute.name} on <${element.tagName}>`).toBe(false);
      expect(attribute.value).not.toMatch(/^\s*(javascript|data|vbscript):/i);
    }
  }
  for (const anchor of root.querySelectorAll('a')) expect(isLinkAddress(anchor.getAttribute('href') ?? '')).toBe(true);
}

describe('hostile text through every renderer', () => {
  it.each(RENDERERS.flatMap(([name, draw]) => HOSTILE.map((text) => [name, text, draw] as const)))(
    '%s keeps %j inert',
    (_name, text, draw) => {
      const { container } = render(<div>{draw(text)}</div>);
      assertInert(container);
    },
  );

  it('shows HTML in prose as the text it is', () => {
    render(<LessonMarkdown text={'<img src=x onerror="alert(1)"> fica como texto'} />);
    expect(screen.getByText('<img src=x onerror="alert(1)"> fica como texto')).toBeTruthy();
  });

  it('typesets a refused \\href as its text, with no link', () => {
    const { container } = render(<MathText text="$\href{javascript:alert(1)}{clique}$" />);
    expect(container.querySelector('.katex')).not.toBeNull();
    expect(container.querySelector('a')).toBeNull();
  });
});

describe('math', () => {
  it('shows a malformed formula as an inline error and draws the rest', () => {
    const { container } = render(<LessonMarkdown text={'Antes $\\frac{1}{$ e $x^2$ depois **forte**'} />);
    const error = container.querySelector('.katex-error');
    expect(error?.textContent).toBe('\\frac{1}{');
    expect(error?.getAttribute('title')).toMatch(/ParseError/);
    expect(container.querySelectorAll('.katex')).toHaveLength(1);
    expect(screen.getByText('forte').tagName).toBe('STRONG');
    expect(container.textContent).toContain('depois');
  });

  it('stops a formula that expands without end, with an error in its place', () => {
    const { container } = render(<MathText text={'$\\def\\a{\\a\\a}\\a$ fim'} />);
    expect(container.querySelector('.katex-error')).not.toBeNull();
    expect(container.textContent).toContain('fim');
  });

  it('typesets the same formula once, however often it shows', () => {
    const typeset = vi.spyOn(katex, 'render');
    const text = Array.from({ length: 25 }, () => 'Veja $\\sqrt{17}+\\pi$ e \\(\\sqrt{17}+\\pi\\).').join('\n');
    const { container, rerender } = render(<LessonMarkdown text={text} />);
    rerender(<LessonMarkdown text={`${text}\nmais uma linha com $\\sqrt{17}+\\pi$`} />);
    expect(container.querySelectorAll('.katex')).toHaveLength(51);
    expect(typeset).toHaveBeenCalledTimes(1);
    // In display mode it is another formula.
    render(<MathText text="$$\sqrt{17}+\pi$$" />);
    expect(typeset).toHaveBeenCalledTimes(2);
  });

  it('names each formula by its source and keeps display math a block', () => {
    render(<MathText text={'Seja $a+b$ e $$c^2$$'} />);
    const formulas = screen.getAllByRole('math');
    expect(formulas.map((formula) => formula.getAttribute('aria-label'))).toEqual(['a+b', 'c^2']);
    expect(formulas.map((formula) => formula.tagName)).toEqual(['SPAN', 'DIV']);
  });
});

describe('lesson blocks', () => {
  it('draws headings, bullets, numbers and paragraphs, and leaves display math split over lines as text', () => {
    const { container } = render(
      <LessonMarkdown text={'# Título\n- item\n3. passo\n\n####### não é título\n$$\nx\n$$'} />,
    );
    expect(screen.getByRole('heading', { name: 'Título' })).toBeTruthy();
    expect(screen.getByText('•')).toBeTruthy();
    expect(screen.getByText('3.')).toBeTruthy();
    expect(screen.getByText('####### não é título')).toBeTruthy();
    expect(container.querySelector('.qv-lesson-gap')).not.toBeNull();
    expect(container.querySelector('.katex')).toBeNull();
  });
});

describe('links', () => {
  const body =
    '[fora](https://example.org/a) [hoje](#/game) [painel](/board) [http](http://example.org) [seção](#topo)';

  it('sends https to the system browser and "#/page" to the app, and never navigates otherwise', () => {
    render(<LessonMarkdown text={body} />);
    const click = (name: string) => fireEvent.click(screen.getByRole('link', { name }));
    // fireEvent answers false when the click's default action was prevented.
    expect(click('fora')).toBe(false);
    expect(openExternal).toHaveBeenCalledWith('https://example.org/a');
    expect(click('hoje')).toBe(false);
    expect(window.location.hash).toBe('#/game');
    window.location.hash = '';
    for (const name of ['painel', 'http', 'seção']) expect(click(name)).toBe(false);
    expect(window.location.hash).toBe('');
    expect(openExternal).toHaveBeenCalledTimes(1);
  });
});

describe('figures', () => {
  const BAD: unknown[] = [
    { kind: 'funcao', interativo: true, dominio: [1, 1], imagem: [5, -5], funcoes: [{ nome: 'tan', a: null, b: 'x' }] },
    { kind: 'funcao', funcoes: [{ nome: 'nada' }] },
    { kind: 'triangulo_retangulo', oposto: Number.NaN, adjacente: 0 },
    { kind: 'circulo_trigonometrico', interativo: true, angulo_graus: Number.POSITIVE_INFINITY },
    { kind: 'barras', itens: [{ valor: 0 }, { valor: 0 }, { valor: -0 }] },
    { kind: 'barras', itens: [{ valor: Number.NaN }] },
    { kind: 'widget', html: 'sem marcação' },
    { kind: 'widget' },
    { caption: 'sem tipo' },
  ];

  it.each(BAD)('draws %j without a NaN anywhere', (figure) => {
    const { container } = render(<LessonFigure figure={figure} />);
    expect(container.innerHTML).not.toMatch(/NaN|Infinity/);
  });

  it.each([
    [{ kind: 'funcao', funcoes: [{ nome: 'nada' }] }],
    [{ kind: 'barras', itens: [{ valor: 'x' }] }],
    [{ kind: 'widget', html: 'texto' }],
    [{ kind: 'mapa' }],
  ])('draws nothing for %j', (figure) => {
    const { container } = render(<LessonFigure figure={figure} />);
    expect(container.innerHTML).toBe('');
  });

  it('labels figures by caption or kind and marks interactive ones', () => {
    render(
      <>
        <LessonFigure figure={{ kind: 'barras', caption: 'Vendas', itens: [{ valor: 1 }] }} />
        <LessonFigure figure={{ kind: 'circulo_trigonometrico', interativo: true }} />
      </>,
    );
    expect(screen.getByRole('img', { name: 'Vendas' })).toBeTruthy();
    expect(screen.getByRole('group', { name: 'círculo trigonométrico' })).toBeTruthy();
    expect(screen.getAllByText('🧩 exploração interativa')).toHaveLength(1);
    expect(screen.getByText('arraste o ponto')).toBeTruthy();
  });

  it('redraws a plot at once when a slider moves', () => {
    const { container } = render(
      <LessonFigure figure={{ kind: 'funcao', interativo: true, funcoes: [{ nome: 'sin' }, { nome: 'cos', a: 2 }] }} />,
    );
    const curve = () => container.querySelector('path')?.getAttribute('d');
    const before = curve();
    expect(screen.getByText('a=2.0')).toBeTruthy();
    fireEvent.change(screen.getByRole('slider', { name: 'a de sen(x)' }), { target: { value: '-1.5' } });
    expect(screen.getByText('a=-1.5')).toBeTruthy();
    expect(curve()).not.toBe(before);
    expect(screen.getByText('a estica/encolhe na vertical · b comprime/estica na horizontal')).toBeTruthy();
  });

  it('turns the circle from the keyboard', () => {
    render(<LessonFigure figure={{ kind: 'circulo_trigonometrico', interativo: true, angulo_graus: 359.5 }} />);
    const point = screen.getByRole('slider', { name: 'ângulo' });
    act(() => void fireEvent.keyDown(point, { key: 'ArrowUp' }));
    expect(point.getAttribute('aria-valuenow')).toBe('0.5');
    expect(screen.getByText('sen = 0.009')).toBeTruthy();
  });

  it('shows a widget in a frame that may run scripts and nothing else', () => {
    render(<LessonFigure figure={{ kind: 'widget', html: '<p>oi</p>', altura: 900 }} />);
    const frame = screen.getByTitle('exploração interativa') as HTMLIFrameElement;
    expect(frame.getAttribute('sandbox')).toBe('allow-scripts');
    // The host's widget page, with a policy of its own: no srcdoc under the page's policy.
    expect(frame.getAttribute('src')).toBe('/lesson-widget');
    expect(frame.hasAttribute('srcdoc')).toBe(false);
    expect(frame.getAttribute('csp')).toContain("default-src 'none'");
    expect(frame.style.height).toBe('640px');
  });
});
