import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/api';
import { createLiveClient, globalTimers } from '../core/live/live-client';
import { createFakeStreams } from '../core/live/testing';
import { createAccountCache, ToastProvider } from '../core/services';
import { AssistantHandoffContext } from '../core/shell';
import { createAppStorage, createMemoryStorage, type AppStorage } from '../core/storage';
import * as figures from './board-figures';
import { BoardPage } from './board-page';
import type { BoardColumn } from './board-types';
import { card, sampleColumns, scriptedBoardApi, snapshot } from './testing';

// Each column draw asks for its dot colour once, and each card draw for its name once: counting the calls counts the draws.
vi.mock('./board-figures', async (importActual) => {
  const actual = await importActual<typeof figures>();
  return { ...actual, columnDotColor: vi.fn(actual.columnDotColor), cardName: vi.fn(actual.cardName) };
});
const columnDraws = vi.mocked(figures.columnDotColor);
const cardDraws = vi.mocked(figures.cardName);

function renderBoard(finalizeSprint: (() => void) | null = null, storage?: AppStorage) {
  const script = scriptedBoardApi();
  const memory = createMemoryStorage();
  const appStorage = storage ?? createAppStorage(() => memory);
  const cache = createAccountCache({ storage: appStorage, userId: () => 'u1' });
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
      <ToastProvider>
        <BoardPage services={{ api: script.api, cache, live, storage: appStorage }} />
      </ToastProvider>
    </AssistantHandoffContext.Provider>,
  );
  return script;
}

async function shownBoard(
  finalizeSprint: (() => void) | null = null,
  columns: BoardColumn[] = sampleColumns(),
  storage?: AppStorage,
) {
  const script = renderBoard(finalizeSprint, storage);
  expect(screen.getByText('Quorvel desenha o campo de batalha da sua conta…')).toBeTruthy();
  await act(async () => script.settle('getBoard', snapshot(columns)));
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

  it('a drag swallows only its own release click: a press right after it opens the card', async () => {
    const script = await shownBoard();
    const title = screen.getByRole('button', { name: 'Tarefa a' });
    // Every point is over To Do: the drag ends over its own column.
    document.elementFromPoint = () => columnOf('To Do');
    const press = (x: number, y: number) => {
      fireEvent.pointerDown(title, { pointerId: 1, button: 0, pointerType: 'mouse', clientX: x, clientY: y });
    };
    const moveTo = (x: number, y: number) => fireEvent.pointerMove(window, { pointerId: 1, clientX: x, clientY: y });
    const release = () => {
      fireEvent.pointerUp(window, { pointerId: 1 });
      fireEvent.click(title, { detail: 1 });
    };
    press(10, 10);
    moveTo(40, 40);
    release();
    expect(screen.queryByRole('dialog')).toBeNull();
    // At once, with no time passing: a new short press is a click.
    press(10, 10);
    moveTo(12, 11);
    release();
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(script.argsOf('moveBoardCard')).toEqual([]);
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

  it('both date fields read dd/mm/aaaa and give the service YYYY-MM-DD', async () => {
    const script = await shownBoard(
      null,
      sampleColumns({ 'To Do': [card('a', 'To Do', { due: '2027-01-06T02:59:00Z' })] }),
    );
    script.always('updateBoardCard', () => null);
    await userEvent.click(screen.getByRole('button', { name: 'Tarefa a' }));
    const editor = screen.getByRole('dialog');
    const deadline = within(editor).getByRole('textbox', { name: 'Deadline' }) as HTMLInputElement;
    expect(deadline.value).toBe('05/01/2027');
    await userEvent.clear(deadline);
    await userEvent.type(deadline, '31022027');
    expect(within(editor).getByRole('alert').textContent).toBe('Data inválida');
    await userEvent.clear(deadline);
    await userEvent.type(deadline, '28022027');
    await userEvent.click(within(editor).getByRole('button', { name: 'Salvar' }));
    expect(script.argsOf('updateBoardCard')).toEqual([['a', { due: '2027-02-28' }]]);

    await userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
    await userEvent.click(screen.getByRole('button', { name: 'Selecionar Tarefa d' }));
    const bar = screen.getByRole('toolbar', { name: 'Ações em massa' });
    const date = within(bar).getByRole('textbox', { name: 'Prazo dos selecionados' }) as HTMLInputElement;
    expect(date.value).toBe('');
    expect(date.placeholder).toBe('dd/mm/aaaa');
    await userEvent.type(date, '10032027');
    script.always('bulkBoardCards', () => ({ done: 1, failed: 0 }));
    await userEvent.click(within(bar).getByRole('button', { name: 'Prazo' }));
    expect(script.argsOf('bulkBoardCards')).toEqual([[['d'], { due: '2027-03-10' }]]);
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

// To Do: a, b, c; Doing: four cards; Done: three. Titles and labels chosen so a search for "ler" keeps a, c, e1, e3.
const estudo = { id: 'l1', name: 'Estudo' };
const casa = { id: 'l2', name: 'Casa' };
const viewColumns = (): BoardColumn[] =>
  sampleColumns({
    'To Do': [
      card('a', 'To Do', { title: 'Ler capítulo', labels: [estudo] }),
      card('b', 'To Do', { title: 'Lavar louça', labels: [casa] }),
      card('c', 'To Do', { title: 'Ler artigo', labels: [estudo] }),
    ],
    Doing: [1, 2, 3, 4].map((n) => card(`d${n}`, 'Doing', { title: `Fazer ${n}`, difficulty: n === 4 ? 8 : 2 })),
    Done: [
      card('e1', 'Done', { title: 'Ler resumo', labels: [estudo], due_complete: true }),
      card('e2', 'Done', { title: 'Pagar conta', labels: [casa], due_complete: true }),
      card('e3', 'Done', { title: 'Ler livro', labels: [estudo], due_complete: true }),
    ],
  });

const search = (text: string) => userEvent.type(screen.getByRole('searchbox', { name: 'Buscar tarefa' }), text);
const figureOf = (name: string) => within(columnOf(name)).getByTitle(/tarefas · soma de dificuldade|WIP alto/);
const bulkBar = () => screen.queryByRole('toolbar', { name: 'Ações em massa' });
const shownBar = () => screen.getByRole('toolbar', { name: 'Ações em massa' });
const pick = (title: string) => userEvent.click(screen.getByRole('button', { name: `Selecionar ${title}` }));

describe('filters and figures', () => {
  it('column figures and "arquivar todos" use the visible cards; "Finalizar sprint" counts all of Done', async () => {
    const script = await shownBoard(vi.fn(), viewColumns());
    await search('LER');
    expect(cardTitles('To Do')).toEqual(['Ler capítulo', 'Ler artigo']);
    expect(figureOf('To Do').textContent).toBe('2 · 6pts');
    expect(figureOf('Doing').textContent).toBe('0 · 0pts');
    expect(within(columnOf('Doing')).getByText('vazio')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Finalizar sprint' }).getAttribute('title')).toBe(
      'Finalizar sprint com 3 tarefas concluídas',
    );

    await userEvent.click(within(columnOf('Done')).getByRole('button', { name: 'arquivar todos' }));
    const confirm = screen.getByRole('alertdialog');
    expect(confirm.textContent).toContain('Arquivar 2 tarefa(s) do Done? Elas saem do board mas continuam no Trello.');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Arquivar todos' }));
    expect(script.argsOf('bulkBoardCards')).toEqual([[['e1', 'e3'], { archive: true }]]);
    await act(async () => script.settle('bulkBoardCards', { done: 1, failed: 1 }));
    await waitFor(() =>
      expect(screen.getByRole('status').textContent).toContain('1 tarefa(s) arquivada(s), 1 falha(s).'),
    );
  });

  it('the search has one clear button, ours, and Escape clears it too', async () => {
    await shownBoard(null, viewColumns());
    const field = screen.getByRole('searchbox', { name: 'Buscar tarefa' }) as HTMLInputElement;
    // A field of type "search" gets the engine's own clear button beside ours.
    expect(field.type).not.toBe('search');
    await search('LER');
    expect(screen.getAllByRole('button', { name: 'Limpar busca' })).toHaveLength(1);
    await userEvent.click(screen.getByRole('button', { name: 'Limpar busca' }));
    expect(field.value).toBe('');
    expect(document.activeElement).toBe(field);
    await search('LER');
    await userEvent.keyboard('{Escape}');
    expect(field.value).toBe('');
    expect(cardTitles('To Do')).toHaveLength(viewColumns()[0]?.cards.length ?? -1);
  });

  it.each<[string, string, boolean]>([
    ['four cards in Doing warn', '', true],
    ['three of four shown do not', 'Fazer', false],
  ])('%s', async (_case, text, warned) => {
    const columns = viewColumns();
    // With a search for "Fazer", only three of Doing's four cards match.
    (columns[1] as BoardColumn).cards[3] = card('d4', 'Doing', { title: 'Outra coisa' });
    await shownBoard(null, columns);
    if (text) await search(text);
    const figure = figureOf('Doing');
    expect(figure.classList.contains('qv-board-column-figure-wip')).toBe(warned);
    expect(figure.getAttribute('title')).toBe(
      warned ? 'WIP alto: mais de 3 em andamento dilui o foco' : 'tarefas · soma de dificuldade',
    );
  });

  it('label chips count cards over the whole board and filter; the sort choice is stored and read back', async () => {
    const memory = createMemoryStorage();
    const storage = createAppStorage(() => memory);
    await shownBoard(null, viewColumns(), storage);
    const chips = within(screen.getByRole('group', { name: 'Filtrar por etiqueta' }));
    expect(chips.getAllByRole('button').map((chip) => chip.textContent)).toEqual(['Todos 10', 'Estudo 4', 'Casa 2']);
    await userEvent.click(chips.getByRole('button', { name: 'Casa 2' }));
    expect(cardTitles('To Do')).toEqual(['Lavar louça']);
    await userEvent.click(chips.getByRole('button', { name: 'Todos 10' }));
    expect(cardTitles('To Do')).toHaveLength(3);

    await userEvent.click(screen.getByRole('button', { name: 'Dificuldade' }));
    expect(cardTitles('Doing')).toEqual(['Fazer 4', 'Fazer 1', 'Fazer 2', 'Fazer 3']);
    expect(memory.getItem('board_sort_v1')).toBe('dificuldade');
  });
});

describe('bulk mode', () => {
  it('5 selected, 2 fail: the counts are told, the selection is cleared and bulk mode stays on', async () => {
    const script = await shownBoard(null, viewColumns());
    await userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
    // No composer while selecting; grips and focus buttons stay in the cards, hidden by the
    // board's bulk-mode class (board.css), so turning bulk mode on draws no card again.
    expect(screen.queryByRole('button', { name: /^Card/ })).toBeNull();
    const grips = screen.getAllByRole('button', { name: /^Mover / });
    expect(grips.every((grip) => grip.closest('.qv-board-bulk-mode') !== null)).toBe(true);
    for (const title of ['Ler capítulo', 'Lavar louça', 'Fazer 1']) await pick(title);
    // A click on the title selects too, and a second click unselects.
    await userEvent.click(screen.getByRole('button', { name: 'Fazer 2' }));
    await userEvent.click(screen.getByRole('button', { name: 'Ler resumo' }));
    await userEvent.click(screen.getByRole('button', { name: 'Ler resumo' }));
    await pick('Fazer 3');
    expect(screen.queryByRole('dialog')).toBeNull();
    const bar = within(shownBar());
    expect(bar.getByText('5 tarefas')).toBeTruthy();

    await userEvent.click(bar.getByRole('button', { name: 'Done' }));
    expect(script.argsOf('bulkBoardCards')).toEqual([[['a', 'b', 'd1', 'd2', 'd3'], { move_to: 'Done' }]]);
    // While it runs, every action waits.
    expect((bar.getByRole('button', { name: 'Doing' }) as HTMLButtonElement).disabled).toBe(true);
    const loads = script.argsOf('getBoard').length;
    await act(async () => script.settle('bulkBoardCards', { done: 3, failed: 2 }));
    expect(bulkBar()).toBeNull();
    expect(screen.getByRole('button', { name: 'Sair da seleção' })).toBeTruthy();
    // The cleared selection is drawn first; the toast and the reload follow after that paint
    // (each changes the page's reserved heights or cards, which restyle the whole board).
    expect(screen.queryByText('3 tarefa(s) ok, 2 falha(s).')).toBeNull();
    expect(script.argsOf('getBoard').length).toBe(loads);
    const ring = () => screen.getByRole('button', { name: 'Selecionar Ler capítulo' }).getAttribute('aria-pressed');
    await waitFor(() => expect(ring()).toBe('false'));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('3 tarefa(s) ok, 2 falha(s).'));
    await waitFor(() => expect(script.argsOf('getBoard').length).toBe(loads + 1));
  });

  it('a failed request keeps the selection; an archive asks first', async () => {
    const script = await shownBoard(null, viewColumns());
    await userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
    await pick('Ler artigo');
    await userEvent.click(within(shownBar()).getByRole('button', { name: 'Arquivar' }));
    const confirm = screen.getByRole('alertdialog');
    expect(confirm.textContent).toContain('Arquivar 1 tarefa(s)? Elas saem do board mas continuam no Trello.');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Confirmar' }));
    await act(async () => script.settle('bulkBoardCards', new ApiError('Trello fora do ar', 502), true));
    expect(screen.getByRole('alertdialog').textContent).toContain('Falha na ação em massa: Trello fora do ar');
    expect(within(shownBar()).getByText('1 tarefa')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Selecionar Ler artigo' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('"todos" toggles the visible cards of a column; leaving bulk mode clears the selection', async () => {
    await shownBoard(null, viewColumns());
    await userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
    await search('ler');
    const todos = within(columnOf('To Do')).getByRole('button', { name: 'todos' });
    await userEvent.click(todos);
    expect(within(shownBar()).getByText('2 tarefas')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Limpar busca' }));
    expect(screen.getByRole('button', { name: 'Selecionar Lavar louça' }).getAttribute('aria-pressed')).toBe('false');
    // Now all three are visible and two selected: "todos" selects the third.
    await userEvent.click(within(columnOf('To Do')).getByRole('button', { name: 'todos' }));
    expect(within(shownBar()).getByText('3 tarefas')).toBeTruthy();
    await userEvent.click(within(columnOf('To Do')).getByRole('button', { name: 'todos' }));
    expect(bulkBar()).toBeNull();

    await userEvent.click(within(columnOf('Doing')).getByRole('button', { name: 'todos' }));
    await userEvent.click(screen.getByRole('button', { name: 'Sair da seleção' }));
    await userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
    expect(bulkBar()).toBeNull();
  });

  it('after a load the selection keeps the cards still on the board, hidden ones included', async () => {
    const script = await shownBoard(null, viewColumns());
    await userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
    await pick('Ler capítulo');
    await pick('Lavar louça');
    await pick('Fazer 1');
    await search('Fazer');
    // "Ler capítulo" is hidden by the search but stays selected; "Lavar louça" leaves the board.
    await userEvent.click(screen.getByRole('button', { name: 'Sincronizar' }));
    const next = viewColumns();
    (next[0] as BoardColumn).cards.splice(1, 1);
    await act(async () => script.settle('getBoard', snapshot(next)));
    expect(within(shownBar()).getByText('2 tarefas')).toBeTruthy();
    await userEvent.click(within(shownBar()).getByRole('button', { name: 'sem prazo' }));
    expect(script.argsOf('bulkBoardCards')).toEqual([[['a', 'd1'], { clear_due: true }]]);
  });
});
