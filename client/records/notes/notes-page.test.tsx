import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from '../../core/api';
import { createLiveClient, globalTimers } from '../../core/live/live-client';
import { createFakeStreams } from '../../core/live/testing';
import { createAccountCache } from '../../core/services';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import { DISCARD_QUESTION } from './note-editor';
import { createNotesApi, type Note, type NotesApi } from './notes-api';
import { KEPT_FILTERED_LISTS } from './notes-cache';
import { NotesPage } from './notes-page';
import { scriptedNotesApi } from './testing';
import { FIRST_NOTES_PER_COLUMN } from './use-drawn-notes';

const NOW = Date.parse('2026-05-12T10:00:00-03:00');

const NOTES: Note[] = [
  { id: 'a', title: 'Lista do mercado', content: 'Arroz', tags: ['casa'], category: 'geral', pinned: false },
  { id: 'b', title: 'Reunião da sprint', content: 'Pauta', tags: ['trabalho'], category: 'reuniao', pinned: true },
  { id: 'c', title: 'Ideia de app', content: 'Receitas', tags: ['casa'], category: 'ideia', pinned: false },
];

function liveClient() {
  const streams = createFakeStreams();
  return createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
}

function renderPage(api: NotesApi) {
  const memory = createMemoryStorage();
  const storage = createAppStorage(() => memory);
  const cache = createAccountCache({ storage, userId: () => 'u1', now: () => NOW });
  render(<NotesPage api={api} cache={cache} live={liveClient()} />);
  return { cache };
}

/** A scripted api whose list and tags answer at once unless a test takes them over. */
function scripted(notes: Note[] = NOTES) {
  const script = scriptedNotesApi();
  script.always('list', () => notes);
  script.always('tags', () => [
    { name: 'casa', count: 2 },
    { name: 'trabalho', count: 1 },
  ]);
  return script;
}

/**
 * The real request path over a fake service: reads answer the notes, writes
 * fail with a 500 whose `detail` is a list, as some services send.
 */
function failingWrites() {
  const sent: { method: string; url: string; body: unknown }[] = [];
  const fetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    const method = init?.method ?? 'GET';
    sent.push({ method, url, body: init?.body ? JSON.parse(String(init.body)) : undefined });
    const json = (status: number, body: unknown) =>
      new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
    if (method !== 'GET') return json(500, { detail: [{ loc: ['body'], msg: 'falhou', type: 'x' }] });
    return url.endsWith('/notes/tags') ? json(200, { tags: [] }) : json(200, NOTES);
  });
  const client = createApiClient({
    baseUrl: 'http://svc/api/v1',
    fetch,
    currentToken: () => 'tok',
    currentUserId: () => 'u1',
    target: new EventTarget(),
  });
  return { api: createNotesApi(client), sent };
}

const valueOf = (element: HTMLElement) => (element as HTMLInputElement).value;

const SERVICE_500 = 'O serviço respondeu com erro (500).';

afterEach(() => {
  vi.useRealTimers();
});

describe('the composer', () => {
  it('saves on a press outside when it has a title, then resets, hides and reloads', async () => {
    const script = scripted();
    renderPage(script.api);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Criar uma nota…' }));
    await user.type(screen.getByPlaceholderText('Título'), 'Compras');
    await user.type(screen.getByPlaceholderText('Tags (separadas por vírgula)'), 'a, b,,  c , ');
    const lists = script.calls.filter((call) => call.startsWith('list')).length;
    fireEvent.mouseDown(document.body);
    expect(script.lastSent('create')).toEqual({
      title: 'Compras',
      content: '',
      tags: ['a', 'b', 'c'],
      category: 'geral',
      pinned: false,
    });
    await act(async () => script.settle('create', undefined));
    expect(screen.queryByPlaceholderText('Título')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Criar uma nota…' })).toBeNull();
    expect(script.calls.filter((call) => call.startsWith('list')).length).toBeGreaterThan(lists);
    // Shown again, it starts empty.
    await user.click(screen.getByRole('button', { name: 'Nova nota' }));
    expect(valueOf(screen.getByPlaceholderText('Título'))).toBe('');
    expect(valueOf(screen.getByPlaceholderText('Tags (separadas por vírgula)'))).toBe('');
  });

  it('sends nothing for a blank note and collapses on Escape', async () => {
    const script = scripted();
    renderPage(script.api);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Criar uma nota…' }));
    await user.type(screen.getByPlaceholderText('Título'), '   ');
    await user.keyboard('{Escape}');
    expect(script.calls).not.toContain('create');
    expect(screen.getByRole('button', { name: 'Criar uma nota…' })).toBeTruthy();
  });

  it('keeps everything typed when the create fails (a 500 with a detail list)', async () => {
    const { api, sent } = failingWrites();
    renderPage(api);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Criar uma nota…' }));
    await user.type(screen.getByPlaceholderText('Título'), 'Não perca');
    await user.type(screen.getByPlaceholderText('Conteúdo da nota…'), 'texto longo');
    await user.selectOptions(screen.getByRole('combobox'), 'ideia');
    const composer = screen.getByRole('group', { name: 'Nova nota' });
    await user.click(within(composer).getByRole('button', { name: 'Fixar' }));
    await user.click(within(composer).getByRole('button', { name: 'Salvar' }));
    expect(await screen.findByText(`Falha ao gravar a nota: ${SERVICE_500}`)).toBeTruthy();
    expect(sent.filter((request) => request.method === 'POST')).toHaveLength(1);
    expect(valueOf(screen.getByPlaceholderText('Título'))).toBe('Não perca');
    expect(valueOf(screen.getByPlaceholderText('Conteúdo da nota…'))).toBe('texto longo');
    expect(valueOf(screen.getByRole('combobox'))).toBe('ideia');
    expect(within(composer).getByRole('button', { name: 'Desafixar' })).toBeTruthy();
  });
});

describe('the list', () => {
  it('shows pinned notes first, then the others in the order received', async () => {
    renderPage(scripted().api);
    const titles = (await screen.findAllByRole('heading', { level: 3 })).map((heading) => heading.textContent);
    expect(titles).toEqual(['Reunião da sprint', 'Lista do mercado', 'Ideia de app']);
  });

  it('keeps one filter: a tag after a category replaces it, and a category after a tag', async () => {
    const script = scripted();
    renderPage(script.api);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Ideias' }));
    expect(script.calls.at(-1)).toBe('list ||ideia');
    await user.click(screen.getByRole('button', { name: /#casa/ }));
    expect(script.calls.at(-1)).toBe('list |casa|');
    expect(screen.getByRole('button', { name: 'Ideias' }).getAttribute('aria-pressed')).toBe('false');
    await user.click(screen.getByRole('button', { name: 'Diário' }));
    expect(script.calls.at(-1)).toBe('list ||diario');
    expect(screen.getByRole('button', { name: /#casa/ }).getAttribute('aria-pressed')).toBe('false');
    await user.click(screen.getByRole('button', { name: 'Todas' }));
    expect(script.calls.at(-1)).toBe('list ||');
  });

  it('tells a search without results from an empty account', async () => {
    const script = scripted([]);
    renderPage(script.api);
    expect(await screen.findByText('Nenhum registro nas anotações.')).toBeTruthy();
    await userEvent.setup().click(screen.getByRole('button', { name: 'Reuniões' }));
    expect(await screen.findByText('Nenhum resultado encontrado.')).toBeTruthy();
  });
});

describe('a long list', () => {
  // Frames are drawn when the test says, so each step of the drawing can be seen.
  let frames = new Map<number, FrameRequestCallback>();
  beforeEach(() => {
    frames = new Map();
    let next = 0;
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      next += 1;
      frames.set(next, callback);
      return next;
    });
    vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  /** Draws a frame, then lets the work waiting for it run. */
  const paint = () =>
    act(async () => {
      const due = [...frames.values()];
      frames.clear();
      for (const callback of due) callback(0);
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
  const drawnCards = () => document.querySelectorAll('article.qv-note-card').length;
  const many = (count: number, category = 'geral'): Note[] =>
    Array.from({ length: count }, (_, index) => ({ id: `${category}-${index}`, title: `Nota ${index}`, category }));
  /** Paints until every card is drawn, or fails after more frames than the list needs. */
  async function paintUntilDrawn(count: number) {
    for (let frame = 0; frame < 20 && drawnCards() < count; frame += 1) await paint();
    expect(drawnCards()).toBe(count);
  }

  it('draws the first screen at once and the rest after it; a reload of the same list keeps every card', async () => {
    const script = scripted(many(600));
    renderPage(script.api);
    await screen.findByRole('heading', { name: 'Nota 0' });
    // jsdom's window is 1024 px wide: three columns.
    expect(drawnCards()).toBe(3 * FIRST_NOTES_PER_COLUMN);
    await paintUntilDrawn(600);

    // The pin reloads the list as new objects, Nota 5 pinned and so first.
    script.always('update', () => undefined);
    script.always('list ||', () =>
      many(600).map((note) => (note.title === 'Nota 5' ? { ...note, pinned: true } : note)),
    );
    const user = userEvent.setup();
    const card = screen.getByRole('button', { name: 'Abrir Nota 5' }).closest('article') as HTMLElement;
    await user.hover(card);
    await user.click(within(card).getByRole('button', { name: 'Fixar' }));
    await vi.waitFor(() => expect(document.querySelector('article.is-pinned')).not.toBeNull());
    expect(drawnCards()).toBe(600);
  });

  it('starts again from the first screen for another filter', async () => {
    const script = scripted(many(600));
    script.always('list ||ideia', () => many(400, 'ideia'));
    renderPage(script.api);
    await screen.findByRole('heading', { name: 'Nota 0' });
    await paintUntilDrawn(600);
    await userEvent.setup().click(screen.getByRole('button', { name: 'Ideias' }));
    await screen.findByRole('button', { name: 'Abrir Nota 0' });
    expect(screen.queryAllByText('GERAL')).toHaveLength(0);
    expect(drawnCards()).toBe(3 * FIRST_NOTES_PER_COLUMN);
    await paintUntilDrawn(400);
  });
});

describe('the search', () => {
  const typeAt = async (field: HTMLElement, text: string, gapMs: number) => {
    for (const char of text) {
      fireEvent.change(field, { target: { value: (field as HTMLInputElement).value + char } });
      await act(async () => vi.advanceTimersByTimeAsync(gapMs));
    }
  };
  const shownTitles = () => screen.queryAllByRole('heading', { level: 3 }).map((heading) => heading.textContent);

  it('keeps the "reunião" list when the answer for "reu" comes late', async () => {
    vi.useFakeTimers();
    const script = scripted();
    renderPage(script.api);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    script.forget('list');
    const field = screen.getByRole('searchbox');
    await typeAt(field, 'reu', 10);
    await act(async () => vi.advanceTimersByTimeAsync(300));
    await typeAt(field, 'nião', 10);
    await act(async () => vi.advanceTimersByTimeAsync(300));
    expect(script.calls.filter((call) => call.startsWith('list ') && call !== 'list ||')).toEqual([
      'list reu||',
      'list reunião||',
    ]);
    await act(async () => script.settle('list reunião||', [NOTES[1]]));
    await act(async () => script.settle('list reu||', [NOTES[0], NOTES[2]]));
    expect(shownTitles()).toEqual(['Reunião da sprint']);
  });

  it('twenty characters typed at a steady pace send a handful of requests, the last for the whole text', async () => {
    vi.useFakeTimers();
    const script = scripted();
    renderPage(script.api);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    const before = script.calls.length;
    const text = 'planejamento semanal';
    expect(text).toHaveLength(20);
    await typeAt(screen.getByRole('searchbox'), text, 80);
    await act(async () => vi.advanceTimersByTimeAsync(300));
    const searches = script.calls.slice(before).filter((call) => call.startsWith('list '));
    expect(searches.length).toBeLessThanOrEqual(3);
    expect(searches.at(-1)).toBe(`list ${text}||`);
  });

  it('keeps the unfiltered list and only a few recent searches in the cache', async () => {
    vi.useFakeTimers();
    const script = scripted();
    const { cache } = renderPage(script.api);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    const field = screen.getByRole('searchbox');
    for (const word of ['mercado', 'sprint', 'ideia', 'casa', 'trabalho', 'receitas', 'pauta']) {
      fireEvent.change(field, { target: { value: word } });
      await act(async () => vi.advanceTimersByTimeAsync(300));
    }
    const kept = cache.keys('notes:').map((entry) => entry.key);
    expect(kept).toContain('notes:||');
    expect(kept).toContain('notes:pauta||');
    expect(kept.length).toBe(KEPT_FILTERED_LISTS + 1);
  });

  it('clears at once with "Limpar busca" and "/" focuses the field', async () => {
    const script = scripted();
    renderPage(script.api);
    const user = userEvent.setup();
    await screen.findAllByRole('heading', { level: 3 });
    await user.keyboard('/');
    const field = screen.getByRole('searchbox');
    expect(document.activeElement).toBe(field);
    await user.keyboard('casa');
    await vi.waitFor(() => expect(script.calls).toContain('list casa||'));
    await user.click(screen.getByRole('button', { name: 'Limpar busca' }));
    expect(valueOf(field)).toBe('');
    expect(script.calls.filter((call) => call.startsWith('list ')).at(-1)).toBe('list ||');
  });
});

describe('the editor', () => {
  const openNote = async (title: string) => {
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: `Abrir ${title}` }));
    return { user, dialog: screen.getByRole('dialog') };
  };

  it('sends nothing when closed unchanged, and only the changed fields otherwise', async () => {
    const script = scripted();
    renderPage(script.api);
    const first = await openNote('Lista do mercado');
    await first.user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(script.calls.some((call) => call.startsWith('update'))).toBe(false);

    const second = await openNote('Lista do mercado');
    expect(within(second.dialog).getByText(/^Criado: .* · Editado: /)).toBeTruthy();
    await second.user.type(within(second.dialog).getByPlaceholderText('Título'), ' 2');
    await second.user.click(within(second.dialog).getByRole('button', { name: 'Salvar' }));
    expect(script.lastSent('update a')).toEqual({ title: 'Lista do mercado 2' });
    await act(async () => script.settle('update a', undefined));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('keeps what was typed after a failed save, and the next close may discard after a confirmation', async () => {
    const { api, sent } = failingWrites();
    renderPage(api);
    const { user, dialog } = await openNote('Lista do mercado');
    const content = within(dialog).getByPlaceholderText('Conteúdo da nota…');
    await user.clear(content);
    await user.type(content, 'Feijão');
    await user.keyboard('{Escape}');
    expect(await screen.findByText(`Falha ao atualizar a nota: ${SERVICE_500}`)).toBeTruthy();
    expect(sent.filter((request) => request.method === 'PUT').map((request) => request.body)).toEqual([
      { content: 'Feijão' },
    ]);
    expect(screen.getByRole('dialog', { name: 'Editar nota' })).toBeTruthy();
    expect(valueOf(content)).toBe('Feijão');

    await user.keyboard('{Escape}');
    expect(await screen.findByText(DISCARD_QUESTION)).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Continuar editando' }));
    expect(screen.getByRole('dialog', { name: 'Editar nota' })).toBeTruthy();
    expect(valueOf(content)).toBe('Feijão');

    await user.click(
      within(screen.getByRole('dialog', { name: 'Editar nota' })).getByRole('button', { name: 'Fechar' }),
    );
    await user.click(await screen.findByRole('button', { name: 'Descartar' }));
    expect(screen.queryByRole('dialog', { name: 'Editar nota' })).toBeNull();
    expect(sent.filter((request) => request.method === 'PUT')).toHaveLength(1);
  });

  it('pins from a card with only the pin and deletes at once', async () => {
    const script = scripted();
    renderPage(script.api);
    const user = userEvent.setup();
    const card = (await screen.findByRole('button', { name: 'Abrir Ideia de app' })).closest('article') as HTMLElement;
    await user.hover(card);
    await user.click(within(card).getByRole('button', { name: 'Fixar' }));
    expect(script.lastSent('update c')).toEqual({ pinned: true });
    await user.click(within(card).getByRole('button', { name: 'Excluir' }));
    expect(script.calls).toContain('delete c');
  });
});
