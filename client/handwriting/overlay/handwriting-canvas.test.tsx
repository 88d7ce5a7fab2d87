import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FakePath2D, recordingContext } from '../ink/testing';
import { HandwritingCanvas } from './handwriting-canvas';
import { PAGE_LOCK_CLASS } from './use-page-lock';

/** What every canvas drew, and what the export encoder answers next. */
const drawn: string[] = [];
let encoded: Blob | null = null;

beforeEach(() => {
  drawn.length = 0;
  encoded = new Blob(['png-bytes'], { type: 'image/png' });
  vi.stubGlobal('Path2D', FakePath2D);
  const contexts = new WeakMap<HTMLCanvasElement, CanvasRenderingContext2D>();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
    let context = contexts.get(this);
    if (!context) {
      const recording = recordingContext(this);
      recording.log.push = (...entries: string[]) => drawn.push(...entries);
      context = recording.context;
      contexts.set(this, context);
    }
    return context;
  } as unknown as HTMLCanvasElement['getContext']);
  vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation((callback) => callback(encoded));
  // jsdom has no pointer capture.
  const captured = new Set<number>();
  Object.assign(HTMLCanvasElement.prototype, {
    setPointerCapture: (id: number) => captured.add(id),
    releasePointerCapture: (id: number) => captured.delete(id),
    hasPointerCapture: (id: number) => captured.has(id),
  });
  return () => vi.unstubAllGlobals();
});

const HINT_TAIL = ' A lição continua visível por baixo: ajuste o papel.';
const button = (name: string) => screen.getByRole('button', { name });
const surface = () => screen.getByRole('img', { name: 'Folha de escrita à mão' });

/** A stroke through the given points, as a pointer of that type. */
function stroke(points: [number, number][], pointerType = 'mouse', pointerId = 1) {
  points.forEach(([clientX, clientY], index) => {
    const init = { pointerId, pointerType, clientX, clientY, pressure: 0.5, buttons: 1 };
    if (index === 0) fireEvent.pointerDown(surface(), init);
    else fireEvent.pointerMove(surface(), init);
  });
  const [clientX, clientY] = points[points.length - 1] ?? [0, 0];
  fireEvent.pointerUp(surface(), { pointerId, pointerType, clientX, clientY, buttons: 0 });
}

function open(props: Partial<Parameters<typeof HandwritingCanvas>[0]> = {}) {
  const onSave = vi.fn<(file: File) => Promise<void>>(() => Promise.resolve());
  const onClose = vi.fn();
  render(<HandwritingCanvas onSave={onSave} onClose={onClose} {...props} />);
  return { onSave, onClose };
}

describe('HandwritingCanvas', () => {
  it('opens empty: the mode hint shows, and undo, clear and save wait for ink', () => {
    open();
    expect(screen.getByRole('dialog', { name: 'Anotação' })).toBeTruthy();
    expect(screen.getByText(`Escreva com caneta, dedo ou mouse.${HINT_TAIL}`)).toBeTruthy();
    for (const name of ['Desfazer', 'Limpar', 'Salvar no notebook'])
      expect(button(name)).toHaveProperty('disabled', true);
    expect(button('branco').getAttribute('aria-pressed')).toBe('true');
    expect(button('Traço 4px').getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByRole('slider', { name: 'Opacidade do papel' })).toHaveProperty('value', '72');
  });

  it('cycles the input modes with their tooltips and hints', async () => {
    open();
    const seen: [string | null, string | null, string | null][] = [];
    for (let i = 0; i < 4; i += 1) {
      const mode = screen.getByRole('button', { name: /^(Automático|Só caneta|Dedo)$/ });
      seen.push([
        mode.textContent,
        mode.getAttribute('title'),
        document.querySelector('.qv-ink-hint')?.textContent ?? null,
      ]);
      await userEvent.click(mode);
    }
    expect(seen).toEqual([
      [
        'Automático',
        'Dedo funciona até a caneta ser detectada; depois, só caneta',
        `Escreva com caneta, dedo ou mouse.${HINT_TAIL}`,
      ],
      [
        'Só caneta',
        'Ignora qualquer toque: apoie a mão à vontade',
        `Só a caneta escreve: pode apoiar a mão na tela.${HINT_TAIL}`,
      ],
      ['Dedo', 'Desenha com o dedo mesmo havendo caneta', `Escreva com o dedo.${HINT_TAIL}`],
      [
        'Automático',
        'Dedo funciona até a caneta ser detectada; depois, só caneta',
        `Escreva com caneta, dedo ou mouse.${HINT_TAIL}`,
      ],
    ]);
  });

  it('draws with the chosen colour, erases in remove mode, and undo and clear empty the page again', async () => {
    open();
    await userEvent.click(button('esmeralda'));
    stroke([
      [10, 10],
      [60, 40],
    ]);
    expect(drawn).toContain('fill #56d9a4 source-over shape');
    expect(document.querySelector('.qv-ink-hint')).toBeNull();
    for (const name of ['Desfazer', 'Limpar', 'Salvar no notebook'])
      expect(button(name)).toHaveProperty('disabled', false);

    await userEvent.click(button('Borracha'));
    expect(button('Borracha').getAttribute('aria-pressed')).toBe('true');
    expect(button('esmeralda').getAttribute('aria-pressed')).toBe('false');
    stroke([[30, 30]]);
    expect(drawn).toContain('fill #56d9a4 destination-out shape');
    await userEvent.click(button('Traço 8px'));
    expect(button('Borracha').getAttribute('aria-pressed')).toBe('false');

    await userEvent.click(button('Desfazer'));
    expect(button('Limpar')).toHaveProperty('disabled', false);
    await userEvent.click(button('Limpar'));
    expect(button('Desfazer')).toHaveProperty('disabled', true);
    expect(screen.getByText(`Escreva com caneta, dedo ou mouse.${HINT_TAIL}`)).toBeTruthy();
  });

  it('keeps a stroke being drawn through undo and clear', async () => {
    open();
    stroke([
      [10, 10],
      [60, 40],
    ]);
    fireEvent.pointerDown(surface(), { pointerId: 7, pointerType: 'pen', clientX: 100, clientY: 100, pressure: 0.8 });
    await userEvent.click(button('Desfazer'));
    await userEvent.click(button('Limpar'));
    fireEvent.pointerMove(surface(), { pointerId: 7, pointerType: 'pen', clientX: 140, clientY: 120, pressure: 0.8 });
    fireEvent.pointerUp(surface(), { pointerId: 7, pointerType: 'pen', clientX: 140, clientY: 120, pressure: 0 });
    expect(button('Desfazer')).toHaveProperty('disabled', false);
    await userEvent.click(button('Desfazer'));
    expect(button('Desfazer')).toHaveProperty('disabled', true);
  });

  it('hides the paper at 0 % and mixes the page background at the chosen opacity', () => {
    open();
    const paper = () => document.querySelector<HTMLElement>('.qv-ink-paper');
    expect(paper()?.style.getPropertyValue('--qv-ink-paper')).toBe('72%');
    fireEvent.change(screen.getByRole('slider', { name: 'Opacidade do papel' }), { target: { value: '0' } });
    expect(paper()).toBeNull();
  });

  it('hands a PNG named after the title and the UTC time to the save action, and saving ends either way', async () => {
    vi.useFakeTimers({ now: new Date('2026-03-05T02:07:30Z'), toFake: ['Date'] });
    let finish: (failed: boolean) => void = () => {};
    const onSave = vi.fn(
      () =>
        new Promise<void>((resolve, reject) => (finish = (failed) => (failed ? reject(new Error('503')) : resolve()))),
    );
    const { onClose } = open({ title: 'Anotação: Logaritmos', onSave });
    stroke([
      [10, 10],
      [60, 40],
    ]);
    for (const failed of [true, false]) {
      fireEvent.click(button('Salvar no notebook'));
      await waitFor(() => expect(button('enviando…')).toHaveProperty('disabled', true));
      expect(button('Fechar')).toHaveProperty('disabled', true);
      await act(async () => finish(failed));
      expect(button('Salvar no notebook')).toHaveProperty('disabled', false);
      expect(button('Fechar')).toHaveProperty('disabled', false);
    }
    vi.useRealTimers();
    const file = onSave.mock.calls[0]?.[0 as never] as File | undefined;
    expect([file?.name, file?.type, await file?.text()]).toEqual([
      'Anotao Logaritmos 2026-03-05 02:07.png',
      'image/png',
      'png-bytes',
    ]);
    expect(onSave).toHaveBeenCalledTimes(2);
    expect(onClose).not.toHaveBeenCalled();
    expect(drawn).toContain('fillRect #161826 0×0');
  });

  it.each([
    ['no image', null],
    ['an empty file', new Blob([])],
  ])('reports an export that gives %s as a failure and hands nothing on', async (_, blob) => {
    const { onSave } = open();
    stroke([[10, 10]]);
    encoded = blob;
    await userEvent.click(button('Salvar no notebook'));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Não foi possível gerar a imagem da página; nada foi enviado.',
    );
    expect(onSave).not.toHaveBeenCalled();
    expect(button('Salvar no notebook')).toHaveProperty('disabled', false);
  });

  it('keeps Escape in the calculator field from closing anything, with ink on the page', async () => {
    const pageEscape = vi.fn();
    document.addEventListener('keydown', pageEscape);
    const { onClose } = open();
    stroke([
      [10, 10],
      [60, 40],
    ]);
    await userEvent.click(button('Calculadora científica'));
    const field = screen.getByRole('textbox', { name: 'Expressão' });
    await userEvent.type(field, '12{Escape}');
    document.removeEventListener('keydown', pageEscape);
    expect(field).toHaveProperty('value', '');
    expect(pageEscape).not.toHaveBeenCalledWith(expect.objectContaining({ key: 'Escape' }));
    expect(onClose).not.toHaveBeenCalled();
    expect(button('Desfazer')).toHaveProperty('disabled', false);
  });

  it('locks the page while open and gives it back on close', async () => {
    const before = document.createElement('button');
    document.body.append(before);
    before.focus();
    const { unmount } = render(<HandwritingCanvas onSave={vi.fn()} onClose={vi.fn()} />);
    expect(document.documentElement.classList.contains(PAGE_LOCK_CLASS)).toBe(true);
    expect(document.activeElement).toBe(screen.getByRole('dialog'));
    expect(fireEvent.contextMenu(surface())).toBe(false);
    unmount();
    expect(document.documentElement.classList.contains(PAGE_LOCK_CLASS)).toBe(false);
    expect(fireEvent.contextMenu(document.body)).toBe(true);
    expect(document.activeElement).toBe(before);
    before.remove();
  });
});
