import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { fakeObjectUrls } from '../../core/media/testing';
import { createPollRegistry } from '../../core/services';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import type { StudyLesson } from '../study-types';
import { manualClock } from '../testing';
import { readNarration, type NarrationApi } from './narration-api';
import { NarrationPanel, PLAY_FAILED, PLAY_REFUSED, POLL_TROUBLE, type NarrationServices } from './narration-panel';
import { positionKey, seekTarget } from './narration-position';

const LESSON: StudyLesson = { id: 'l-1', title: 'Logaritmos', level: 2, content_md: '# Base\n\nTexto.' };
const CHAPTERS = [
  { title: 'Introdução', text: 'Olá.' },
  { title: 'Base', text: 'A base.' },
  { title: 'Recapitulação', text: 'Resumo.' },
];
const ready = { operation_id: 'op-1', status: 'READY', enabled: true, chapters: CHAPTERS, total_parts: 3 };
const settle = () => act(async () => {});

type Answer = { value?: unknown; error?: unknown };

/** A narration api answering from queues; audio fetches honour their signal and are counted. */
function fakeNarration(answers: Answer[], clock?: ReturnType<typeof manualClock>) {
  const polls: number[] = [];
  const audio: number[] = [];
  const holdAudio = new Set<number>();
  const api: NarrationApi = {
    getStudyNarration: () => {
      polls.push(clock?.now() ?? 0);
      const next = (answers.length > 1 ? answers.shift() : answers[0]) as Answer;
      return next.error ? Promise.reject(next.error) : Promise.resolve(readNarration(next.value));
    },
    prepareStudyNarration: () => Promise.resolve(readNarration({ ...ready, status: 'QUEUED', chapters: [] })),
    getStudyNarrationAudio: (_lesson, _op, part, signal) => {
      audio.push(part);
      if (!holdAudio.has(part)) return Promise.resolve(new Blob([`part ${part}`], { type: 'audio/wav' }));
      return new Promise((_resolve, reject) =>
        signal?.addEventListener('abort', () => reject(new DOMException('cancelado', 'AbortError'))),
      );
    },
  };
  return { api, polls, audio, holdAudio };
}

function setup(answers: Answer[], stored: Record<string, string> = {}) {
  const clock = manualClock();
  const held = createMemoryStorage();
  for (const [key, value] of Object.entries(stored)) held.setItem(key, value);
  const storage = createAppStorage(() => held);
  const fake = fakeNarration(answers, clock);
  const urls = fakeObjectUrls();
  const services: NarrationServices = {
    api: fake.api,
    userId: () => 'u-1',
    registry: createPollRegistry(),
    timers: clock.timers,
    storage,
    now: clock.now,
    urls: urls.api,
  };
  const view = render(<NarrationPanel lesson={LESSON} services={services} />);
  const element = () => screen.getByLabelText(/^Reprodutor:/) as HTMLAudioElement;
  /** Gives the element a length and tells the panel its metadata is in. */
  const loaded = (duration = 30) => {
    Object.defineProperty(element(), 'duration', { configurable: true, value: duration });
    fireEvent.loadedMetadata(element());
  };
  return { clock, held, storage, fake, urls, services, view, element, loaded };
}

let play: ReturnType<typeof vi.fn<() => Promise<void>>>;
beforeEach(() => {
  play = vi.fn<() => Promise<void>>(() => Promise.resolve());
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(play);
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
  let time = 0;
  Object.defineProperty(HTMLMediaElement.prototype, 'currentTime', {
    configurable: true,
    get: () => time,
    set: (value: number) => {
      time = value;
    },
  });
});
afterEach(() => vi.restoreAllMocks());

describe('following a preparation', () => {
  it('waits 2 s, 2 s more per failed poll, and 2 s again after an answer', async () => {
    const failed = { error: new ApiError('Erro no serviço.', 500) };
    const synthesizing = { ...ready, status: 'SYNTHESIZING', completed_parts: 1, chapters: [] };
    const { clock, fake } = setup([
      { value: synthesizing },
      failed,
      failed,
      failed,
      { value: synthesizing },
      { value: ready },
    ]);
    await settle();
    expect(screen.getByText(/Preparando áudio: 1 de 3 partes\./)).toBeTruthy();
    await clock.advance(12_000, settle);
    expect(screen.getByText(POLL_TROUBLE)).toBeTruthy();
    await clock.advance(30_000, settle);
    // The load, then polls at 2 s, +4 s, +6 s, +8 s (after three failures) and +2 s after the answer.
    expect(fake.polls).toEqual([0, 2000, 6000, 12_000, 20_000, 22_000]);
    expect(screen.getByText('Parte 1 de 3')).toBeTruthy();
    expect(screen.queryByText(POLL_TROUBLE)).toBeNull();
    expect(clock.pending()).toBe(0);
  });

  it.each([401, 403, 404, 499])('stops on %i and shows the error', async (status) => {
    const { clock, fake } = setup([
      { value: { ...ready, status: 'QUEUED', chapters: [] } },
      { error: new ApiError('Não encontrado.', status) },
    ]);
    await settle();
    await clock.advance(60_000, settle);
    expect(fake.polls).toEqual([0, 2000]);
    expect(screen.getByRole('alert').textContent).toContain('Não encontrado.');
    expect(screen.getByRole('button', { name: 'Preparar áudio' })).toBeTruthy();
  });

  it('prepares on request and says when there is no voice', async () => {
    const first = setup([{ value: { operation_id: null, status: null, enabled: true, chapters: [] } }]);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Preparar áudio' }));
    await settle();
    expect(screen.getByText(/A preparação vai começar em instantes\. Você pode sair/)).toBeTruthy();
    first.view.unmount();
    setup([{ value: { operation_id: null, status: null, enabled: false, chapters: [] } }]);
    await settle();
    expect(screen.getByText('A voz das aulas ainda não está disponível.')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Preparar áudio' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('playing the parts', () => {
  it('moves on to the next part without a gesture and stops after the last one', async () => {
    const { fake, loaded, element } = setup([{ value: ready }]);
    await settle();
    expect(fake.audio).toEqual([0]);
    loaded();
    expect(play).not.toHaveBeenCalled();
    for (const next of [2, 3]) {
      fireEvent.ended(element());
      await settle();
      expect(screen.getByText(`Parte ${next} de 3`)).toBeTruthy();
      loaded();
      await settle();
      expect(play).toHaveBeenCalledTimes(next - 1);
    }
    fireEvent.ended(element());
    await settle();
    expect(screen.getByText('Parte 3 de 3')).toBeTruthy();
    expect(fake.audio).toEqual([0, 1, 2]);
    expect(play).toHaveBeenCalledTimes(2);
    expect((screen.getByRole('button', { name: 'Próxima parte' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('fetches only the part chosen, and a part already fetched not again', async () => {
    const { fake } = setup([{ value: ready }]);
    await settle();
    fireEvent.change(screen.getByLabelText('Parte da aula'), { target: { value: '2' } });
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Parte anterior' }));
    await settle();
    fireEvent.change(screen.getByLabelText('Parte da aula'), { target: { value: '2' } });
    await settle();
    expect(fake.audio).toEqual([0, 2, 1]);
    expect(play).not.toHaveBeenCalled();
  });

  it.each([
    ['the engine wants a gesture', 'NotAllowedError', PLAY_REFUSED],
    ['the audio cannot be played', 'NotSupportedError', PLAY_FAILED],
  ])('a refused start of the next part is said, not a stall: %s', async (_name, error, text) => {
    const { loaded, element } = setup([{ value: ready }]);
    await settle();
    loaded();
    // jsdom's DOMException is no Error of this realm: the engine's refusal as WebKit gives it.
    play.mockImplementation(() => Promise.reject(Object.assign(new Error(error), { name: error })));
    fireEvent.ended(element());
    await settle();
    loaded();
    await settle();
    expect(screen.getByText(text, { exact: false })).toBeTruthy();
  });

  it('a part that fails to load says so, and "Carregar novamente" fetches it anew', async () => {
    const { fake, element } = setup([{ value: ready }]);
    const fetchAudio = fake.api.getStudyNarrationAudio;
    fake.api.getStudyNarrationAudio = (...args) =>
      fake.audio.length === 0
        ? (fake.audio.push(args[2]), Promise.reject(new ApiError('Falha na síntese.', 503)))
        : fetchAudio(...args);
    await settle();
    expect(screen.getByRole('alert').textContent).toContain('Falha na síntese.');
    fireEvent.click(screen.getByRole('button', { name: 'Carregar novamente' }));
    await settle();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(fake.audio).toEqual([0, 0]);
    expect(fake.polls).toHaveLength(2);
    expect(element().getAttribute('src')).toMatch(/^blob:/);
  });

  it('applies the speed at once with the pitch kept', async () => {
    const { loaded, element } = setup([{ value: ready }]);
    await settle();
    loaded();
    expect(element().preservesPitch).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: '1,5×' }));
    expect(element().playbackRate).toBe(1.5);
  });
});

describe('the saved position', () => {
  const key = positionKey('u-1', 'l-1', 'op-1');
  const stored = (position: object) => ({ [key]: JSON.stringify(position) });

  it.each([
    ['a part that no longer exists gives part 1', { part: 7, seconds: 12, rate: 1.5 }, 'Parte 1 de 3', 1, 0],
    ['a part that is no whole number gives part 1', { part: 1.5, seconds: 12 }, 'Parte 1 de 3', 1, 0],
    ['a speed outside the choices is ignored', { part: 1, seconds: 12, rate: 3 }, 'Parte 2 de 3', 1, 12],
    ['a speed among them is restored', { part: 2, seconds: 12, rate: 1.5 }, 'Parte 3 de 3', 1.5, 12],
    ['a time past the end starts a second before it', { part: 1, seconds: 95 }, 'Parte 2 de 3', 1, 29],
    ['a time that is no number starts at 0', { part: 1, seconds: 'x' }, 'Parte 2 de 3', 1, 0],
  ])('%s', async (_name, position, part, rate, seek) => {
    const { loaded, element } = setup([{ value: ready }], stored(position));
    await settle();
    expect(screen.getByText(part)).toBeTruthy();
    loaded(30);
    expect(element().playbackRate).toBe(rate);
    expect(element().currentTime).toBe(seek);
  });

  it.each([
    [95, 30, 29],
    [10, 30, 10],
    [-4, 30, 0],
    [12, 0.5, 12],
    [12, Number.POSITIVE_INFINITY, 12],
    [12, Number.NaN, 12],
    [-1, Number.NaN, 0],
  ])('seeks %s s in a part of %s s to %s s', (seconds, duration, target) => {
    expect(seekTarget(seconds, duration)).toBe(target);
  });

  it('is written at most every 5 s while playing, always on pause, with the part playing', async () => {
    const { loaded, element, held, clock } = setup([{ value: ready }]);
    await settle();
    loaded();
    const writes = vi.spyOn(held, 'setItem');
    for (let second = 0; second <= 12; second++) {
      element().currentTime = second;
      fireEvent.timeUpdate(element());
      await clock.advance(1000, settle);
    }
    expect(writes).toHaveBeenCalledTimes(3);
    fireEvent.change(screen.getByLabelText('Parte da aula'), { target: { value: '2' } });
    element().currentTime = 13;
    fireEvent.pause(element());
    expect(writes).toHaveBeenCalledTimes(4);
    expect(JSON.parse(held.getItem(key) ?? '')).toEqual({ part: 0, seconds: 13, rate: 1 });
  });
});

describe('object URLs and the lesson', () => {
  it('revokes every URL on a change of lesson and on unmount, never the one the element shows', async () => {
    const { urls, view, services, element, loaded } = setup([{ value: ready }]);
    const revoked: string[] = [];
    const revoke = urls.api.revokeObjectURL;
    urls.api.revokeObjectURL = (url) => {
      // The element never reads a revoked URL.
      expect(element().getAttribute('src')).not.toBe(url);
      revoked.push(url);
      revoke(url);
    };
    await settle();
    for (const part of ['1', '2', '0', '1']) {
      loaded();
      fireEvent.change(screen.getByLabelText('Parte da aula'), { target: { value: part } });
      await settle();
    }
    expect(urls.live.size).toBe(3);
    view.rerender(<NarrationPanel lesson={{ ...LESSON, id: 'l-2' }} services={services} />);
    expect(urls.live.size).toBe(0);
    await settle();
    expect(urls.live.size).toBe(1);
    view.unmount();
    expect(urls.live.size).toBe(0);
    expect(revoked.length).toBe(urls.created.length);
  });

  it('an equal copy of the lesson keeps the audio playing', async () => {
    const { fake, view, services, element, loaded } = setup([{ value: ready }]);
    await settle();
    loaded();
    const src = element().getAttribute('src');
    const pause = vi.mocked(HTMLMediaElement.prototype.pause);
    pause.mockClear();
    view.rerender(<NarrationPanel lesson={structuredClone(LESSON)} services={services} />);
    await settle();
    expect(fake.polls).toHaveLength(1);
    expect(fake.audio).toEqual([0]);
    expect(element().getAttribute('src')).toBe(src);
    expect(pause).not.toHaveBeenCalled();
  });

  it('a fetch cancelled by a change of part shows no error', async () => {
    const { fake } = setup([{ value: ready }]);
    fake.holdAudio.add(1);
    await settle();
    fireEvent.change(screen.getByLabelText('Parte da aula'), { target: { value: '1' } });
    await settle();
    fireEvent.change(screen.getByLabelText('Parte da aula'), { target: { value: '2' } });
    await settle();
    expect(fake.audio).toEqual([0, 1, 2]);
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
