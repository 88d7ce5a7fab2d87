import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import type { RecurringQuest, RecurringSuggestion } from '../game-types';
import type { QuestsApi } from './quests-api';
import { RecurringPanel } from './recurring-panel';

/** A promise the test settles when it wants to. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

const suggestion = (title: string): RecurringSuggestion => ({
  title,
  description: `Plano ${title}`,
  recurrence: 'DAILY',
  objective_per_day: 'Praticar',
  card_difficulty: 2,
  card_name_template: title,
  card_labels: 'Estudo',
  duration_days: 30,
  // Members the client does not read travel back unchanged.
  source: 'planner',
});
const THREE = [suggestion('Leitura'), suggestion('Exercícios'), suggestion('Projeto')];

const quest = (id: string, status: string): RecurringQuest => ({
  id,
  title: `Meta ${id}`,
  status,
  recurrence: 'WEEKDAY',
  progress_current: 1,
  progress_total: 10,
});

/** A service that keeps the recurring quests and answers plans with `THREE`. */
function fakeService(initial: RecurringQuest[]) {
  let stored = initial.map((item) => ({ ...item }));
  const api: QuestsApi = {
    listRecurringQuests: vi.fn(async (status?: string) =>
      stored.filter((item) => status === undefined || item.status === status).map((item) => ({ ...item })),
    ),
    suggestRecurringQuests: vi.fn(async () => THREE.map((item) => ({ ...item }))),
    refineRecurringQuests: vi.fn(async () => [suggestion('Refinada')]),
    createRecurringQuest: vi.fn(async (created: RecurringSuggestion) => {
      stored.push({ id: `new-${stored.length}`, title: created.title, status: 'ACTIVE' });
    }),
    updateRecurringQuest: vi.fn(async (id: string | number, { status }: { status: string }) => {
      stored = stored.map((item) => (item.id === id ? { ...item, status } : item));
    }),
    deleteRecurringQuest: vi.fn(async (id: string | number) => {
      stored = stored.filter((item) => item.id !== id);
    }),
  };
  return api;
}

const goalField = () => screen.getByPlaceholderText('Objetivo (ex: Estudar Python diariamente)');

async function generateFor(goal: string, days?: string) {
  await userEvent.click(screen.getByRole('button', { name: 'Nova' }));
  await userEvent.type(goalField(), goal);
  await userEvent.type(screen.getByPlaceholderText('Contexto adicional (opcional)'), 'à noite');
  if (days !== undefined) {
    const field = screen.getByRole('spinbutton', { name: 'Duração em dias' });
    await userEvent.clear(field);
    if (days) await userEvent.type(field, days);
  }
  await userEvent.click(screen.getByRole('button', { name: 'Gerar' }));
}

const suggestionCards = () =>
  screen.queryAllByRole('article').filter((card) => card.className.includes('qv-suggestion'));

// Typing goes key by key; on a busy machine a flow takes a few seconds.
describe('recurring quests panel', { timeout: 30_000 }, () => {
  it('approving the second of three removes only it, and refining sends the other two with the plan that made them', async () => {
    const api = fakeService([]);
    render(<RecurringPanel quests={[]} api={api} />);
    await generateFor('Aprender violão', '30');
    expect(await screen.findByText('SUGESTÕES (3)')).toBeTruthy();
    expect(api.suggestRecurringQuests).toHaveBeenCalledWith({ goal: 'Aprender violão', context: 'à noite', days: 30 });

    const second = suggestionCards()[1] as HTMLElement;
    await userEvent.click(within(second).getByRole('button', { name: 'Aprovar e criar' }));
    expect(api.createRecurringQuest).toHaveBeenCalledWith(THREE[1]);
    expect(await screen.findByText('SUGESTÕES (2)')).toBeTruthy();
    expect(suggestionCards().map((card) => within(card).getByRole('heading').textContent)).toEqual([
      'Leitura',
      'Projeto',
    ]);

    await userEvent.click(within(suggestionCards()[0] as HTMLElement).getByRole('button', { name: 'Dar feedback' }));
    const dialog = screen.getByRole('dialog', { name: 'Leitura' });
    expect(document.activeElement).toBe(within(dialog).getByRole('textbox'));
    expect((within(dialog).getByRole('button', { name: 'Refinar' }) as HTMLButtonElement).disabled).toBe(true);
    await userEvent.type(within(dialog).getByRole('textbox'), 'mais curta');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Refinar' }));

    expect(api.refineRecurringQuests).toHaveBeenCalledWith(
      { goal: 'Aprender violão', context: 'à noite', days: 30 },
      [THREE[0], THREE[2]],
      'mais curta',
    );
    expect(await screen.findByText('SUGESTÕES (1)')).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('refines with the remembered plan even after the form was cancelled and emptied', async () => {
    const api = fakeService([]);
    render(<RecurringPanel quests={[]} api={api} />);
    await generateFor('Correr 5 km');
    await screen.findByText('SUGESTÕES (3)');
    await userEvent.click(screen.getByRole('button', { name: 'Nova' }));
    await userEvent.click(screen.getByRole('button', { name: 'Cancelar' }));

    await userEvent.click(within(suggestionCards()[2] as HTMLElement).getByRole('button', { name: 'Dar feedback' }));
    await userEvent.type(screen.getByRole('textbox', { name: 'Feedback' }), 'menos dias');
    await userEvent.click(screen.getByRole('button', { name: 'Refinar' }));
    expect(api.refineRecurringQuests).toHaveBeenCalledWith(
      { goal: 'Correr 5 km', context: 'à noite', days: 90 },
      THREE,
      'menos dias',
    );
  });

  it('the refine dialog stays while refining, refines once on a double click and reports a failure', async () => {
    const api = fakeService([]);
    render(<RecurringPanel quests={[]} api={api} />);
    await generateFor('Ler');
    await screen.findByText('SUGESTÕES (3)');
    await userEvent.click(within(suggestionCards()[0] as HTMLElement).getByRole('button', { name: 'Dar feedback' }));
    await userEvent.type(screen.getByRole('textbox', { name: 'Feedback' }), 'difícil');

    const answer = deferred<RecurringSuggestion[]>();
    vi.mocked(api.refineRecurringQuests).mockReturnValueOnce(answer.promise);
    const refineButton = screen.getByRole('button', { name: 'Refinar' });
    act(() => {
      fireEvent.click(refineButton);
      fireEvent.click(refineButton);
    });
    const backdrop = screen.getByRole('dialog').parentElement as HTMLElement;
    fireEvent.click(backdrop);
    expect(screen.getByRole('dialog')).toBeTruthy();
    await act(async () => answer.reject(new Error('')));
    expect(api.refineRecurringQuests).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('alert').textContent).toContain('Falha ao refinar sugestões');

    // Once it stopped, a click outside closes it.
    fireEvent.click(backdrop);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['blank', '', 90],
    ['zero', '0', 90],
    ['a whole number', '45', 45],
  ])('sends %s days (%j) as %d', async (_case, typed, sent) => {
    const api = fakeService([]);
    render(<RecurringPanel quests={[]} api={api} />);
    await generateFor('Ler', typed);
    await screen.findByText('SUGESTÕES (3)');
    expect(api.suggestRecurringQuests).toHaveBeenCalledWith(expect.objectContaining({ days: sent }));
  });

  it('a blank goal sends nothing and asks for one', async () => {
    const api = fakeService([]);
    render(<RecurringPanel quests={[]} api={api} />);
    await userEvent.click(screen.getByRole('button', { name: 'Nova' }));
    await userEvent.type(goalField(), '   ');
    await userEvent.click(screen.getByRole('button', { name: 'Gerar' }));
    expect(screen.getByRole('alert').textContent).toContain('Digite um objetivo');
    expect(api.suggestRecurringQuests).not.toHaveBeenCalled();
  });

  it('Enter and a click on Gerar ask once; a double click on approve creates once', async () => {
    const api = fakeService([]);
    const answer = deferred<RecurringSuggestion[]>();
    vi.mocked(api.suggestRecurringQuests).mockReturnValueOnce(answer.promise);
    render(<RecurringPanel quests={[]} api={api} />);
    await userEvent.click(screen.getByRole('button', { name: 'Nova' }));
    await userEvent.type(goalField(), 'Meditar');
    // Both land before React draws the disabled button.
    act(() => {
      fireEvent.submit(goalField());
      fireEvent.click(screen.getByRole('button', { name: 'Gerar' }));
    });
    await act(async () => answer.resolve(THREE));
    expect(api.suggestRecurringQuests).toHaveBeenCalledTimes(1);

    const creation = deferred<undefined>();
    vi.mocked(api.createRecurringQuest).mockReturnValueOnce(creation.promise);
    const approve = within(suggestionCards()[0] as HTMLElement).getByRole('button', { name: 'Aprovar e criar' });
    act(() => {
      fireEvent.click(approve);
      fireEvent.click(approve);
    });
    // While the approval runs, every suggestion's buttons wait.
    for (const card of suggestionCards()) {
      for (const button of within(card).getAllByRole('button', { name: /Dar feedback|Aprovar e criar|Descartar/ })) {
        expect((button as HTMLButtonElement).disabled).toBe(true);
      }
    }
    await act(async () => creation.resolve(undefined));
    expect(api.createRecurringQuest).toHaveBeenCalledTimes(1);
    expect(screen.getByText('SUGESTÕES (2)')).toBeTruthy();
  });

  it.each([
    ['the service detail', new ApiError('Limite de metas atingido.', 422), 'Limite de metas atingido.'],
    ['the fallback', new Error(''), 'Falha ao gerar sugestões'],
  ])('a failed plan shows %s', async (_case, failure, text) => {
    const api = fakeService([]);
    vi.mocked(api.suggestRecurringQuests).mockRejectedValueOnce(failure);
    render(<RecurringPanel quests={[]} api={api} />);
    await generateFor('Ler');
    expect((await screen.findByRole('alert')).textContent).toContain(text);
    // The form stays open with its goal.
    expect((goalField() as HTMLInputElement).value).toBe('Ler');
  });

  it('a quest paused under ATIVO shows under PAUSADO at once, and resuming brings it back', async () => {
    const api = fakeService([quest('a', 'ACTIVE'), quest('b', 'ACTIVE')]);
    render(<RecurringPanel quests={[quest('a', 'ACTIVE'), quest('b', 'ACTIVE')]} api={api} />);
    const card = screen.getByRole('heading', { name: 'Meta a' }).closest('article') as HTMLElement;
    await userEvent.click(within(card).getByRole('button', { name: 'Pausar' }));
    expect(api.updateRecurringQuest).toHaveBeenCalledWith('a', { status: 'PAUSED' });
    expect(await screen.findByRole('heading', { name: 'Meta b' })).toBeTruthy();
    expect(screen.queryByRole('heading', { name: 'Meta a' })).toBeNull();

    await userEvent.click(screen.getByRole('button', { name: 'PAUSADO' }));
    const paused = screen.getByRole('heading', { name: 'Meta a' }).closest('article') as HTMLElement;
    expect(within(paused).getByText('PAUSADO')).toBeTruthy();
    await userEvent.click(within(paused).getByRole('button', { name: 'Retomar' }));
    expect(await screen.findByText('Nenhuma meta paused')).toBeTruthy();
  });

  it('deletes only after the confirmation, and reports a refused change in the error line', async () => {
    const api = fakeService([quest('a', 'ACTIVE')]);
    render(<RecurringPanel quests={[quest('a', 'ACTIVE')]} api={api} />);
    await userEvent.click(screen.getByRole('button', { name: 'Deletar' }));
    const confirm = screen.getByRole('alertdialog');
    expect(confirm.textContent).toContain('Deletar esta meta recorrente?');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Cancelar' }));
    expect(api.deleteRecurringQuest).not.toHaveBeenCalled();

    vi.mocked(api.updateRecurringQuest).mockRejectedValueOnce(new Error(''));
    await userEvent.click(screen.getByRole('button', { name: 'Concluir' }));
    expect((await screen.findByRole('alert')).textContent).toContain('Falha ao atualizar');

    await userEvent.click(screen.getByRole('button', { name: 'Deletar' }));
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Deletar' }));
    expect(api.deleteRecurringQuest).toHaveBeenCalledWith('a');
    expect(await screen.findByText('Nenhuma meta active')).toBeTruthy();
  });
});
