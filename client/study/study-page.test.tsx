import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { ApiError } from '../core/api';
import { createLiveClient, globalTimers } from '../core/live/live-client';
import { createFakeStreams } from '../core/live/testing';
import { createIdempotencyKeys, createPollRegistry } from '../core/services';
import { createAppStorage, createMemoryStorage } from '../core/storage';
import { sourceRowDraws } from './sources-panel';
import { StudyPage } from './study-page';
import type { StudyTrack, TrackSource } from './study-types';
import { manualClock, scriptedStudyApi } from './testing';

const track = (id: string, title: string, fields: Partial<StudyTrack> = {}): StudyTrack => ({
  id,
  title,
  status: 'ACTIVE',
  level: 2,
  lessons_generated: 0,
  lessons_answered: 0,
  ...fields,
});

const tick = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function setup({ stats = { due_today: 0 } }: { stats?: object } = {}) {
  const script = scriptedStudyApi();
  script.always('levels', () => null);
  script.always('stats', () => stats);
  script.always('doubts', () => []);
  script.always('lessons', () => []);
  const storage = createAppStorage(() => createMemoryStorage());
  const keys = createIdempotencyKeys({ storage, newKey: () => 'key-1' });
  const clock = manualClock(1_000_000);
  const live = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => createFakeStreams().open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  const view = render(
    <StudyPage
      services={{
        api: script.api,
        live,
        keys,
        userId: () => 'u1',
        registry: createPollRegistry(),
        clock: { now: clock.now, timers: clock.timers },
      }}
    />,
  );
  const answer = (name: string, value: unknown, failed = false) => act(async () => script.settle(name, value, failed));
  const advance = (ms: number) => act(() => clock.advance(ms, tick));
  const count = (name: string) => script.calls.filter((call) => call === name).length;
  return { script, clock, view, answer, advance, count, keys };
}

const rowTitles = () =>
  within(screen.getByRole('list', { name: 'Trilhas ativas' }))
    .queryAllByRole('button')
    .map((row) => row.querySelector('.qv-track-row-title')?.textContent);

describe('the track list', () => {
  it('loads, lists only active tracks, counts both tabs and selects the first track with a lesson waiting', async () => {
    const { answer, script } = setup({ stats: { due_today: 5 } });
    expect(screen.getByText('Quorvel consulta as trilhas…')).toBeTruthy();
    script.always('pending', () => null);
    script.always('sources', () => ({ sources: [], indexing: 0, configured: true, error: null }));
    await answer('tracks', [
      track('1', 'Inglês técnico'),
      track('2', 'Estatística', { status: 'ABANDONED', lessons_generated: 9 }),
      track('3', 'Logaritmos', { level: 4, lessons_generated: 3, lessons_answered: 1 }),
      track('4', 'Trigonometria', { lessons_generated: 1 }),
      track('5', 'Antiga', { lessons_generated: 1, lessons_answered: 4 }),
    ]);
    expect(rowTitles()).toEqual(['Inglês técnico', 'Logaritmos', 'Trigonometria', 'Antiga']);
    expect(screen.getByRole('tab', { name: 'Trilhas 3' })).toBeTruthy();
    expect(screen.getByRole('tab', { name: 'Revisão 5' })).toBeTruthy();
    expect(screen.getByText('2 lições esperando')).toBeTruthy();
    expect(screen.getByText('lição esperando')).toBeTruthy();
    // The seeded "Rank" labels stay when the service's answer has none.
    expect(screen.getByText('nv 4/10 · Rank D+ · 1 lições · sem histórico')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Logaritmos' })).toBeTruthy();
    expect(script.calls).toContain('pending 3');
  });

  it('shows the connection panel when the first list fails, and its retry loads again', async () => {
    const { answer, script } = setup();
    await answer('tracks', new ApiError('Sem conexão com o serviço.', 0), true);
    const panel = screen.getByRole('alert');
    expect(within(panel).getByText('Sem conexão com o serviço.')).toBeTruthy();
    await userEvent.click(within(panel).getByRole('button', { name: 'Tentar novamente' }));
    await answer('tracks', []);
    expect(script.calls.filter((call) => call === 'tracks')).toHaveLength(2);
    expect(screen.getByText('Crie uma trilha para começar a estudar.')).toBeTruthy();
  });

  it('never shows the lesson of track A under track B when A answers late', async () => {
    const { answer, script } = setup();
    script.always('sources', () => ({ sources: [], indexing: 0, configured: true, error: null }));
    await answer('tracks', [track('a', 'Álgebra'), track('b', 'Biologia')]);
    await userEvent.click(screen.getByRole('button', { name: /Álgebra/ }));
    expect(screen.getByText('Quorvel recupera a lição…')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: /Biologia/ }));
    await answer('pending b', { id: 'lb', title: 'Células' });
    await answer('pending a', { id: 'la', title: 'Polinômios' });
    expect(screen.getByRole('heading', { name: 'Biologia' })).toBeTruthy();
    expect(screen.getByText('Células')).toBeTruthy();
    expect(screen.queryByText('Polinômios')).toBeNull();
  });
});

describe('the concept mastery card', () => {
  it('shows the selected track’s weakest concepts, never a late answer for the track left, and none on a failure', async () => {
    const { answer, script } = setup();
    script.always('sources', () => ({ sources: [], indexing: 0, configured: true, error: null }));
    script.always('pending', () => null);
    await answer('tracks', [track('a', 'Álgebra'), track('b', 'Biologia')]);
    await userEvent.click(screen.getByRole('button', { name: /Álgebra/ }));
    await userEvent.click(screen.getByRole('button', { name: /Biologia/ }));
    await answer('knowledge b', [{ name: 'Células', p_know: 0.42, opportunities: 2 }]);
    await answer('knowledge a', [{ name: 'Polinômios', p_know: 0.1, opportunities: 1 }]);
    const card = screen.getByRole('region', { name: 'Domínio por conceito' });
    expect(within(card).getByRole('listitem').textContent).toBe('Células42%');
    expect(screen.queryByText('Polinômios')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: /Álgebra/ }));
    expect(screen.queryByRole('region', { name: 'Domínio por conceito' })).toBeNull();
    await answer('knowledge a', new ApiError('Sem conexão com o serviço.', 0), true);
    expect(screen.queryByRole('region', { name: 'Domínio por conceito' })).toBeNull();
  });
});

describe('creating a track', () => {
  async function openForm(context: ReturnType<typeof setup>, urls: string[]) {
    await context.answer('tracks', []);
    await userEvent.click(screen.getByRole('button', { name: '+ Nova trilha' }));
    await userEvent.type(screen.getByPlaceholderText('Título (ex: Logaritmos)'), 'Funções');
    for (const url of urls) await userEvent.type(screen.getByPlaceholderText('ou uma URL'), `  ${url} {Enter}`);
  }

  it('sends each source, waits for the accepted one, and shows both alerts one after the other', async () => {
    const context = setup();
    const { answer, advance, script, count } = context;
    await openForm(context, ['https://a.org/ok', 'https://b.org/ruim']);
    await userEvent.click(screen.getByRole('button', { name: 'Criar e enviar 2' }));
    await answer('create Funções', track('n1', 'Funções'));
    expect(screen.getByRole('button', { name: 'enviando fonte 1/2…' })).toBeTruthy();
    await answer('add-url n1 https://a.org/ok', { source_id: 's1', status: 'PROCESSING', title: 'a.org' });
    expect(screen.getByRole('button', { name: 'enviando fonte 2/2…' })).toBeTruthy();
    await answer('add-url n1 https://b.org/ruim', new ApiError('Endereço não encontrado.', 422), true);
    expect(screen.getByRole('button', { name: 'aguardando o processamento das fontes…' })).toBeTruthy();

    // Polls every 4 s until the accepted source is ready; another source's state does not count.
    script.always('sources n1', () => ({
      sources: [
        { id: 's1', status: 'PROCESSING' },
        { id: 'x', status: 'ERROR' },
      ],
      indexing: 1,
      configured: true,
      error: null,
    }));
    await advance(3999);
    expect(count('sources n1')).toBe(0);
    await advance(1);
    expect(count('sources n1')).toBe(1);
    script.always('sources n1', () => ({
      sources: [{ id: 's1', status: 'ready' }],
      indexing: 0,
      configured: true,
      error: null,
    }));
    await advance(4000);
    expect(count('sources n1')).toBe(2);
    expect(screen.getByRole('button', { name: 'criando a primeira lição…' })).toBeTruthy();
    await answer('start-lesson n1 key-1', new ApiError('Gerador ocupado.', 503), true);

    script.always('pending', () => null);
    await answer('tracks', [track('n1', 'Funções', { topic: 'relido' })]);
    expect(screen.getByRole('heading', { name: 'Funções' })).toBeTruthy();
    expect(screen.getByText('relido')).toBeTruthy();
    const first = screen.getByRole('alertdialog');
    expect(first.textContent).toContain(
      'Trilha criada, mas 1 de 2 fonte(s) falharam:\n\nhttps://b.org/ruim: Endereço não encontrado.\n\nVocê pode reenviá-las pelo painel Fontes da trilha.',
    );
    await userEvent.click(within(first).getByRole('button', { name: 'OK' }));
    expect(screen.getByRole('alertdialog').textContent).toContain(
      'Trilha criada, mas a primeira lição não ficou pronta: Gerador ocupado.',
    );
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'OK' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    // The form is closed and starts afresh.
    expect(screen.queryByRole('form', { name: 'Nova trilha' })).toBeNull();
  });

  it('gives up after five minutes with the sources still indexing, and still selects the new track', async () => {
    const context = setup();
    const { answer, advance, script, count } = context;
    await openForm(context, ['https://a.org/longo']);
    await userEvent.click(screen.getByRole('button', { name: 'Criar e enviar 1' }));
    await answer('create Funções', track('n1', 'Funções'));
    script.always('sources n1', () => ({
      sources: [{ id: 's1', status: 'PROCESSING' }],
      indexing: 1,
      configured: true,
      error: null,
    }));
    await answer('add-url n1 https://a.org/longo', { source_id: 's1', status: 'PROCESSING' });
    await advance(296_000);
    expect(count('sources n1')).toBe(74);
    expect(screen.getByRole('button', { name: 'aguardando o processamento das fontes…' })).toBeTruthy();
    await advance(4000);
    expect(count('sources n1')).toBe(75);
    expect(script.calls.some((call) => call.startsWith('start-lesson'))).toBe(false);
    script.always('pending', () => null);
    await answer('tracks', [track('n1', 'Funções')]);
    expect(screen.getByRole('heading', { name: 'Funções' })).toBeTruthy();
    expect(screen.getByRole('alertdialog').textContent).toContain(
      'Trilha criada, mas a primeira lição não ficou pronta: As fontes ainda estão em processamento. Peça a primeira lição quando estiverem prontas.',
    );
  });

  it('stops waiting when the page is left, and shows nothing afterwards', async () => {
    const context = setup();
    const { answer, advance, script, count, clock, view } = context;
    await openForm(context, ['https://a.org/longo']);
    await userEvent.click(screen.getByRole('button', { name: 'Criar e enviar 1' }));
    await answer('create Funções', track('n1', 'Funções'));
    script.always('sources n1', () => ({
      sources: [{ id: 's1', status: 'PROCESSING' }],
      indexing: 1,
      configured: true,
      error: null,
    }));
    await answer('add-url n1 https://a.org/longo', { source_id: 's1', status: 'PROCESSING' });
    await advance(4000);
    expect(count('sources n1')).toBe(1);
    view.unmount();
    expect(clock.pending()).toBe(0);
    await advance(400_000);
    expect(count('sources n1')).toBe(1);
    expect(script.calls.filter((call) => call === 'tracks')).toHaveLength(1);
  });

  it('reports a track the service refused and keeps the form', async () => {
    const context = setup();
    await openForm(context, []);
    await userEvent.click(screen.getByRole('button', { name: 'Criar' }));
    await context.answer('create Funções', new ApiError('Título já usado.', 409), true);
    expect(screen.getByRole('alertdialog').textContent).toContain('Falha ao criar a trilha: Título já usado.');
    expect((screen.getByPlaceholderText('Título (ex: Logaritmos)') as HTMLInputElement).value).toBe('Funções');
  });
});

describe('the sources panel', () => {
  const listing = (sources: TrackSource[], indexing: number) => ({ sources, indexing, configured: true, error: null });
  const many = (count: number, indexingId: number): TrackSource[] =>
    Array.from({ length: count }, (_, index) => ({
      id: `s${index}`,
      title: `fonte ${index}.pdf`,
      status: index === indexingId ? 'PROCESSING' : 'READY',
      meta: { indexed_pages: index },
    }));

  async function selected(context: ReturnType<typeof setup>, first: unknown) {
    context.script.always('pending', () => null);
    await context.answer('tracks', [track('a', 'Álgebra'), track('b', 'Biologia')]);
    await userEvent.click(screen.getByRole('button', { name: /Álgebra/ }));
    await context.answer('sources a', first);
  }

  it('reloads quietly every 5 s only while something indexes, redrawing only the rows that changed', async () => {
    const context = setup();
    const { answer, advance, clock, count, script } = context;
    await selected(context, listing(many(200, 7), 1));
    expect(screen.getByText('200 fonte(s) · 1 indexando')).toBeTruthy();
    expect(clock.pending()).toBe(1);

    sourceRowDraws.count = 0;
    await advance(5000);
    expect(count('sources a')).toBe(2);
    // A quiet reload keeps the rows on screen while it runs.
    expect(screen.queryByText('carregando…')).toBeNull();
    const done = many(200, -1);
    await answer('sources a', listing(done, 0));
    expect(sourceRowDraws.count).toBe(1);
    expect(screen.getByText('✓ 7 pág.')).toBeTruthy();
    expect(clock.pending()).toBe(0);
    await advance(60_000);
    expect(count('sources a')).toBe(2);
    expect(script.isWaiting('sources a')).toBe(false);
  });

  it('stops the quiet reload when another track is chosen or the page is left', async () => {
    const context = setup();
    const { answer, advance, clock, count, view } = context;
    await selected(context, listing(many(2, 0), 1));
    expect(clock.pending()).toBe(1);
    await userEvent.click(screen.getByRole('button', { name: /Biologia/ }));
    expect(clock.pending()).toBe(0);
    await answer('sources b', listing(many(2, 1), 1));
    expect(clock.pending()).toBe(1);
    await advance(5000);
    expect([count('sources a'), count('sources b')]).toEqual([1, 2]);
    await answer('sources b', listing(many(2, 1), 1));
    view.unmount();
    expect(clock.pending()).toBe(0);
  });

  it('reports each action in the status line and reloads after a success', async () => {
    const context = setup();
    const { answer, count } = context;
    await selected(
      context,
      listing(
        [{ id: 's1', title: 'velho.pdf', status: 'ERROR', error: { message: 'Falhou.', action: 'Reenvie.' } }],
        0,
      ),
    );
    expect(screen.getByText('Falhou. Reenvie.')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'tentar de novo' }));
    await answer('retry a s1', null);
    expect(screen.getByRole('status').textContent).toBe('🔁 "velho.pdf" voltou para a fila de indexação.');
    expect(count('sources a')).toBe(2);
    await answer('sources a', listing([], 0));
    await userEvent.type(screen.getByPlaceholderText('ou cole uma URL (página, PDF, arXiv)'), 'https://x.org{Enter}');
    await answer('add-url a https://x.org', new ApiError('URL recusada.', 400), true);
    expect(screen.getByRole('status').textContent).toBe('❌ URL recusada.');
    expect((screen.getByPlaceholderText('ou cole uma URL (página, PDF, arXiv)') as HTMLInputElement).value).toBe(
      'https://x.org',
    );
  });
});
