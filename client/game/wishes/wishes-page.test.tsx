import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api';
import { createLiveClient, globalTimers } from '../../core/live/live-client';
import { createFakeStreams } from '../../core/live/testing';
import { createAccountCache } from '../../core/services';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import { scriptedWishesApi } from './testing';
import { WISHES_CACHE_KEY } from './use-wishes';
import { DELETE_QUESTION, WishesPage } from './wishes-page';

const NOW = Date.parse('2026-12-16T21:30:00-03:00');
const HOUR = 3_600_000;
const PLACEHOLDER = 'Um desejo… ex: aprender japonês';

function setup({ cached }: { cached?: { data: unknown; hoursOld: number } } = {}) {
  const script = scriptedWishesApi();
  script.always('quests', () => []);
  const memory = createMemoryStorage();
  const storage = createAppStorage(() => memory);
  if (cached) {
    createAccountCache({ storage, userId: () => 'u1', now: () => NOW - cached.hoursOld * HOUR }).write(
      WISHES_CACHE_KEY,
      cached.data,
    );
  }
  const cache = createAccountCache({ storage, userId: () => 'u1', now: () => NOW });
  const streams = createFakeStreams();
  const live = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  render(<WishesPage api={script.api} cache={cache} live={live} />);
  return { script, streams };
}

const cardTitles = () => screen.queryAllByRole('article').map((card) => card.getAttribute('aria-label'));
const answer = (script: ReturnType<typeof scriptedWishesApi>, value: unknown, failed = false) =>
  act(async () => script.settle('list', value, failed));

describe('the wish list', () => {
  it('shows the loading panel, then active wishes first, then paused, then the rest', async () => {
    const { script } = setup();
    expect(screen.getByText('Quorvel consulta os desejos da sua conta…')).toBeTruthy();
    await answer(script, [
      { id: 1, title: 'Tocar violão', status: 'COMPLETED' },
      { id: 2, title: 'Meditar', status: 'PAUSED' },
      { id: 3, title: 'Aprender japonês', status: 'ACTIVE' },
      { id: 4, title: 'Maratona', status: 'ABANDONED' },
      { id: 5, title: 'Ler mais', status: 'ACTIVE' },
    ]);
    expect(cardTitles()).toEqual(['Aprender japonês', 'Ler mais', 'Meditar', 'Tocar violão', 'Maratona']);
    expect(screen.queryByRole('status', { name: /Conexão instável/ })).toBeNull();
  });

  it.each<[string, unknown]>([
    ['an empty list', []],
    ['something that is not a list', { wishes: [{ id: 1, title: 'Correr' }] }],
  ])('shows the empty panel for %s', async (_case, body) => {
    const { script } = setup();
    await answer(script, body);
    expect(screen.getByText('Nenhum desejo registrado.')).toBeTruthy();
    expect(screen.getByText('Descreva seu objetivo para criar um plano com pequenos passos.')).toBeTruthy();
    expect(cardTitles()).toEqual([]);
  });

  it('shows the error panel without a cache, and retrying reloads', async () => {
    const { script } = setup();
    await answer(script, new ApiError('Serviço indisponível', 503), true);
    const panel = screen.getByRole('alert');
    expect(within(panel).getByText('Serviço indisponível')).toBeTruthy();
    await userEvent.click(within(panel).getByRole('button', { name: 'Tentar novamente' }));
    await answer(script, [{ id: 1, title: 'Meditar', status: 'ACTIVE' }]);
    expect(cardTitles()).toEqual(['Meditar']);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('falls back to a cached list marked stale, and clears the mark once the service answers', async () => {
    const { script } = setup({ cached: { data: [{ id: 9, title: 'Nadar', status: 'ACTIVE' }], hoursOld: 3 } });
    await answer(script, new TypeError('Failed to fetch'), true);
    expect(cardTitles()).toEqual(['Nadar']);
    const banner = screen.getByText(/^Conexão instável: exibindo os últimos dados disponíveis \(\d\d:\d\d\)/);
    await userEvent.click(within(banner.parentElement as HTMLElement).getByRole('button', { name: 'Tentar agora' }));
    await answer(script, [{ id: 9, title: 'Nadar', status: 'PAUSED' }]);
    expect(screen.queryByText(/^Conexão instável/)).toBeNull();
    expect(screen.getByText('PAUSADO')).toBeTruthy();
  });

  it('keeps the list of the newest load when an older one answers last', async () => {
    const { script } = setup();
    // The first load is still out when planning succeeds and reloads.
    await userEvent.type(screen.getByPlaceholderText(PLACEHOLDER), 'Correr{Enter}');
    await act(async () => script.settle('plan Correr', null));
    expect(script.calls.filter((call) => call === 'list')).toHaveLength(2);
    await act(async () => script.settle('list', [{ id: 2, title: 'Correr', status: 'ACTIVE' }], false, true));
    await answer(script, [{ id: 1, title: 'Meditar', status: 'ACTIVE' }]);
    expect(cardTitles()).toEqual(['Correr']);
  });
  it('reloads on wish and quest events, not on others', async () => {
    const { script, streams } = setup();
    await answer(script, [{ id: 1, title: 'Meditar', status: 'ACTIVE' }]);
    const lists = () => script.calls.filter((call) => call === 'list').length;
    const event = (type: string) =>
      act(async () => {
        streams.last().fire('message', JSON.stringify({ event_type: type, event: 'X', metadata: {} }));
        // Live refresh gathers the events of 350 ms into one run.
        await new Promise((resolve) => setTimeout(resolve, 450));
      });
    // The first message also makes the stream live, which reloads once.
    await event('CARD');
    await answer(script, [{ id: 1, title: 'Meditar', status: 'ACTIVE' }]);
    const settled = lists();
    await event('CARD');
    expect(lists()).toBe(settled);
    await event('WISH');
    expect(lists()).toBe(settled + 1);
    await answer(script, [{ id: 1, title: 'Meditar', status: 'PAUSED' }]);
    await event('QUEST');
    expect(lists()).toBe(settled + 2);
    await answer(script, []);
  });
});

describe('wish commands', () => {
  async function withWish() {
    const context = setup();
    await answer(context.script, [{ id: 'w1', title: 'Meditar', status: 'ACTIVE' }]);
    return context;
  }

  it('deletes only after the destructive confirmation, then reloads', async () => {
    const { script } = await withWish();
    await userEvent.click(screen.getByRole('button', { name: 'Apagar' }));
    let dialog = screen.getByRole('alertdialog');
    expect(within(dialog).getByText(DELETE_QUESTION)).toBeTruthy();
    await userEvent.click(within(dialog).getByRole('button', { name: 'Cancelar' }));
    expect(script.calls.some((call) => call.startsWith('delete'))).toBe(false);

    await userEvent.click(screen.getByRole('button', { name: 'Apagar' }));
    dialog = screen.getByRole('alertdialog');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Apagar' }));
    await act(async () => script.settle('delete w1', null));
    await answer(script, []);
    expect(script.calls.filter((call) => call === 'delete w1' || call === 'list')).toEqual([
      'list',
      'delete w1',
      'list',
    ]);
    expect(screen.getByText('Nenhum desejo registrado.')).toBeTruthy();
  });

  it.each([
    ['a status change', 'Pausar', 'update w1 PAUSED'],
    ['a delete', 'Apagar', 'delete w1'],
  ])('alerts the failure of %s and changes nothing', async (_case, label, call) => {
    const { script } = await withWish();
    await userEvent.click(screen.getByRole('button', { name: label }));
    if (label === 'Apagar') {
      await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Apagar' }));
    }
    await act(async () => script.settle(call, new ApiError('Desejo não encontrado.', 404), true));
    const alert = screen.getByRole('alertdialog');
    expect(within(alert).getByText('Falha: Desejo não encontrado.')).toBeTruthy();
    expect(script.calls.filter((entry) => entry === 'list')).toHaveLength(1);
    expect(cardTitles()).toEqual(['Meditar']);
  });

  it.each([
    ['Pausar', 'update w1 PAUSED'],
    ['Concluir', 'update w1 COMPLETED'],
  ])('a double click on %s sends one request; the buttons wait for its answer', async (label, call) => {
    const { script } = await withWish();
    const button = screen.getByRole('button', { name: label });
    await userEvent.dblClick(button);
    expect(script.calls.filter((entry) => entry.startsWith('update'))).toEqual([call]);
    expect(button.getAttribute('aria-busy')).toBe('true');
    expect(
      screen.getAllByRole('button', { name: /^(Pausar|Concluir|Apagar)/ }).map((b) => b.hasAttribute('disabled')),
    ).toEqual([true, true, true]);

    await act(async () => script.settle(call, null));
    await answer(script, [{ id: 'w1', title: 'Meditar', status: 'ACTIVE' }]);
    expect(button.getAttribute('aria-busy')).toBeNull();
    expect(button.hasAttribute('disabled')).toBe(false);
  });

  it('a second click on Apagar while its confirmation is open asks nothing more', async () => {
    const { script } = await withWish();
    const remove = screen.getByRole('button', { name: 'Apagar' });
    await userEvent.dblClick(remove);
    expect(screen.getAllByRole('alertdialog')).toHaveLength(1);
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Apagar' }));
    expect(script.calls.filter((entry) => entry.startsWith('delete'))).toEqual(['delete w1']);
    expect(remove.getAttribute('aria-busy')).toBe('true');
    await act(async () => script.settle('delete w1', null));
    await answer(script, []);
    expect(screen.getByText('Nenhum desejo registrado.')).toBeTruthy();
  });

  it('sends the chosen status and reloads', async () => {
    const { script } = await withWish();
    await userEvent.click(screen.getByRole('button', { name: 'Concluir' }));
    await act(async () => script.settle('update w1 COMPLETED', null));
    await answer(script, [{ id: 'w1', title: 'Meditar', status: 'COMPLETED' }]);
    expect(screen.getByText('COMPLETO')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Pausar' })).toBeNull();
  });
});
