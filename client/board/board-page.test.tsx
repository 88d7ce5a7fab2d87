import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createLiveClient, globalTimers } from '../core/live/live-client';
import { createFakeStreams } from '../core/live/testing';
import { createAccountCache } from '../core/services';
import { AssistantHandoffContext } from '../core/shell';
import { createAppStorage, createMemoryStorage } from '../core/storage';
import * as figures from './board-figures';
import { BoardPage } from './board-page';
import { card, sampleColumns, scriptedBoardApi, snapshot } from './testing';

// Each column draw asks for its dot colour once, and each card draw for its name once: counting the calls counts the draws.
vi.mock('./board-figures', async (importActual) => {
  const actual = await importActual<typeof figures>();
  return { ...actual, columnDotColor: vi.fn(actual.columnDotColor), cardName: vi.fn(actual.cardName) };
});
const columnDraws = vi.mocked(figures.columnDotColor);
const cardDraws = vi.mocked(figures.cardName);

function renderBoard(finalizeSprint: (() => void) | null = null) {
  const script = scriptedBoardApi();
  const memory = createMemoryStorage();
  const cache = createAccountCache({ storage: createAppStorage(() => memory), userId: () => 'u1' });
  const streams = createFakeStreams();
  const live = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  script.always('getBoardLabels', () => [{ id: 'l1', name: 'Estudo' }]);
  script.always('getBoardStats', () => ({ cards_completed_week: 3 }));
  script.always('getEnergy', () => ({ current: 30, max: 100 }));
  render(
    <AssistantHandoffContext.Provider value={{ pending: null, consumed: () => undefined, finalizeSprint }}>
      <BoardPage services={{ api: script.api, cache, live }} />
    </AssistantHandoffContext.Provider>,
  );
  return script;
}

async function shownBoard(finalizeSprint: (() => void) | null = null) {
  const script = renderBoard(finalizeSprint);
  expect(screen.getByText('Quorvel desenha o campo de batalha da sua conta…')).toBeTruthy();
  await act(async () => script.settle('getBoard', snapshot()));
  await screen.findByText('Energia 30/100 · esta semana 3 tarefas');
  return script;
}

const columnOf = (name: string) => screen.getByRole('region', { name: name.toUpperCase() });
const cardTitles = (name: string) =>
  within(columnOf(name))
    .queryAllByRole('article')
    .map((article) => article.getAttribute('aria-label'));

beforeEach(() => {
  // jsdom lays nothing out: no element is under any point.
  document.elementFromPoint = () => null;
  columnDraws.mockClear();
  cardDraws.mockClear();
});

describe('the board page', () => {
  it('draws the columns in service order with their figures and a composer outside Done', async () => {
    await shownBoard();
    expect(screen.getAllByRole('heading', { level: 2 }).map((heading) => heading.textContent)).toEqual([
      'TO DO',
      'DOING',
      'DONE',
    ]);
    expect(within(columnOf('To Do')).getByText('3 · 9pts')).toBeTruthy();
    // No composer in Done.
    expect(within(columnOf('Done')).queryByRole('button', { name: /^Card/ })).toBeNull();
    expect(within(columnOf('Doing')).getByRole('button', { name: /^Card/ })).toBeTruthy();
  });

  it('a move redraws only the two columns involved and only the moved card', async () => {
    const script = await shownBoard();
    columnDraws.mockClear();
    cardDraws.mockClear();
    const grip = screen.getByRole('button', { name: 'Mover Tarefa b' });
    grip.focus();
    await userEvent.keyboard('{ArrowRight}');
    expect(cardTitles('Doing')).toEqual(['Tarefa b', 'Tarefa d']);
    await act(async () => script.settle('moveBoardCard', card('b', 'Doing')));
    await act(async () =>
      script.settle(
        'getBoard',
        snapshot(
          sampleColumns({
            'To Do': [card('a', 'To Do'), card('c', 'To Do')],
            Doing: [card('b', 'Doing'), card('d', 'Doing')],
          }),
        ),
      ),
    );
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('“Tarefa b” movida para Doing.'));
    expect(new Set(columnDraws.mock.calls.map(([name]) => name))).toEqual(new Set(['To Do', 'Doing']));
    expect(new Set(cardDraws.mock.calls.map(([drawn]) => drawn.title))).toEqual(new Set(['Tarefa b']));
    // The grip keeps the focus in the new column.
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Mover Tarefa b' }));
  });

  it('ArrowRight on a card in the last column and ArrowLeft in the first do nothing', async () => {
    const script = await shownBoard();
    screen.getByRole('button', { name: 'Mover Tarefa e' }).focus();
    await userEvent.keyboard('{ArrowRight}');
    screen.getByRole('button', { name: 'Mover Tarefa a' }).focus();
    await userEvent.keyboard('{ArrowLeft}');
    expect(script.argsOf('moveBoardCard')).toEqual([]);
    expect(cardTitles('Done')).toEqual(['Tarefa e']);
  });

  it('the grip opens the move buttons, one per other column', async () => {
    const script = await shownBoard();
    await userEvent.click(screen.getByRole('button', { name: 'Mover Tarefa d' }));
    const doing = columnOf('Doing');
    expect(
      within(doing)
        .getAllByRole('button', { name: /^Mover para / })
        .map((button) => button.textContent),
    ).toEqual(['Mover para To Do', 'Mover para Done']);
    await userEvent.click(within(doing).getByRole('button', { name: 'Mover para Done' }));
    expect(script.argsOf('moveBoardCard')).toEqual([['d', 'Done', 'manual']]);
    expect(cardTitles('Done')).toEqual(['Tarefa d', 'Tarefa e']);
  });

  it.each<[string, (() => void) | null, boolean]>([
    ['with a handler', vi.fn(), false],
    ['without one', null, true],
  ])('"Finalizar sprint" %s (disabled: %#); confirmed, it calls the handler', async (_case, handler, disabled) => {
    await shownBoard(handler);
    const button = screen.getByRole('button', { name: 'Finalizar sprint' });
    expect((button as HTMLButtonElement).disabled).toBe(disabled);
    expect(button.getAttribute('title')).toBe('Finalizar sprint com 1 tarefas concluídas');
    if (!handler) return;
    await userEvent.click(button);
    const confirm = screen.getByRole('alertdialog');
    expect(confirm.textContent).toContain(
      'Finalizar a sprint com 1 tarefa(s) concluída(s)? Todas as tarefas de Done serão movidas para o histórico da sprint',
    );
    await userEvent.click(within(confirm).getByRole('button', { name: 'Finalizar sprint' }));
    expect(handler).toHaveBeenCalledTimes(1);
  });

  it('the editor: saving with no change sends nothing but closes and reloads; Escape only closes', async () => {
    const script = await shownBoard();
    await userEvent.click(screen.getByRole('button', { name: 'Tarefa a' }));
    const editor = screen.getByRole('dialog');
    const loads = script.argsOf('getBoard').length;
    await userEvent.click(within(editor).getByRole('button', { name: 'Salvar' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(script.argsOf('updateBoardCard')).toEqual([]);
    expect(script.argsOf('getBoard').length).toBe(loads + 1);

    await userEvent.click(screen.getByRole('button', { name: 'Tarefa c' }));
    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(script.argsOf('getBoard').length).toBe(loads + 1);
  });

  it('the editor sends only the changed members, never a blank title', async () => {
    const script = await shownBoard();
    script.always('updateBoardCard', () => null);
    await userEvent.click(screen.getByRole('button', { name: 'Tarefa a' }));
    const editor = screen.getByRole('dialog');
    await userEvent.clear(within(editor).getByRole('textbox', { name: 'Título' }));
    await userEvent.click(within(editor).getByRole('button', { name: '13' }));
    await userEvent.type(within(editor).getByRole('textbox', { name: 'Descrição' }), 'Ler o capítulo');
    await userEvent.click(within(editor).getByRole('button', { name: 'Salvar' }));
    expect(script.argsOf('updateBoardCard')).toEqual([['a', { difficulty: 13, desc: 'Ler o capítulo' }]]);
  });
});
