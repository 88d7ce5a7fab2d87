import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { sessionUserId } from '../../core/api';
import { errorMessage } from '../../core/base';
import {
  createMediaCache,
  createObjectUrlOwner,
  playSafely,
  type MediaCache,
  type MediaLease,
  type ObjectUrlApi,
} from '../../core/media';
import { backoff, pollJobs, usePollJob, type PollOptions, type PollRegistry } from '../../core/services';
import { appStorage, type AppStorage } from '../../core/storage';
import { Button, SegmentedControl } from '../../core/ui';
import type { StudyLesson } from '../study-types';
import './narration.css';
import { isPreparing, narrationApi, type Narration, type NarrationApi } from './narration-api';
import { positionKey, readPosition, SAVE_EVERY_MS, savePosition, seekTarget, SPEEDS } from './narration-position';

type PollTimers = NonNullable<PollOptions<unknown>['timers']>;

/** 2 s, 2 s more for each failed poll in a row, never over 15 s. */
export const NARRATION_POLL_DELAY = backoff({ first: 2000, factor: 1, step: 2000, max: 15000 });
/** The playing part and the two most recently used. */
export const NARRATION_CACHE_ENTRIES = 3;

export const POLL_TROUBLE = 'A conexão foi interrompida. Estamos verificando o andamento da preparação.';
export const PLAY_REFUSED = 'Toque em reproduzir para continuar a próxima parte.';
export const PLAY_FAILED = 'Não foi possível reproduzir este áudio. Tente carregar novamente.';

export interface NarrationServices {
  api?: NarrationApi;
  userId?: () => string | null;
  registry?: PollRegistry;
  timers?: PollTimers;
  storage?: AppStorage;
  now?: () => number;
  /** Where the panel's object URLs are made (tests count them). */
  urls?: ObjectUrlApi;
}

/** What makes two copies of a lesson the same lesson to listen to. */
const lessonKey = (lesson: StudyLesson): string =>
  JSON.stringify([
    lesson.id,
    lesson.title ?? null,
    lesson.level ?? null,
    lesson.content_md ?? null,
    lesson.figuras ?? null,
  ]);

const speedLabel = (speed: number) => `${String(speed).replace('.', ',')}×`;

function statusLine(narration: Narration): string {
  const line =
    narration.status === 'SCRIPTING'
      ? 'O professor está preparando a explicação.'
      : narration.status === 'SYNTHESIZING'
        ? `Preparando áudio: ${narration.completedParts} de ${narration.totalParts} partes.`
        : 'A preparação vai começar em instantes.';
  return `${line} Você pode sair desta tela e voltar depois.`;
}

/** "Aula com professor": prepares the lesson's narration, follows it and plays its parts in order. */
export function NarrationPanel({ lesson, services = {} }: { lesson: StudyLesson; services?: NarrationServices }) {
  const {
    api = narrationApi,
    userId = sessionUserId,
    registry = pollJobs,
    timers,
    storage = appStorage,
    now = Date.now,
    urls,
  } = services;
  const lessonId = lesson.id;
  const key = lessonKey(lesson);
  const [narration, setNarration] = useState<Narration | null>(null);
  const [loading, setLoading] = useState(true);
  const [requesting, setRequesting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [part, setPart] = useState(0);
  const [rate, setRate] = useState(1);
  const [notice, setNotice] = useState<string | null>(null);
  const [partLoading, setPartLoading] = useState(false);
  const sequence = useRef(0);
  const audio = useRef<HTMLAudioElement>(null);
  const cache = useRef<MediaCache | null>(null);
  const lease = useRef<MediaLease | null>(null);
  const pendingSeek = useRef<number | null>(null);
  const autoStart = useRef(false);
  const playingPart = useRef<number | null>(null);
  const lastSave = useRef(Number.NEGATIVE_INFINITY);
  const freshPart = useRef(false);

  const ready = narration?.status === 'READY' && narration.operationId !== null;
  const operationId = narration?.operationId ?? null;
  const chapters = narration?.chapters ?? [];
  const total = chapters.length;
  const preparing = isPreparing(narration);

  // One cache per lesson: every URL goes when the lesson changes or the panel does, the shown one after the element lets go.
  useLayoutEffect(() => {
    const created = createMediaCache({
      maxEntries: NARRATION_CACHE_ENTRIES,
      owner: urls ? createObjectUrlOwner(urls) : undefined,
    });
    cache.current = created;
    // The one <audio> lives as long as the panel.
    const element = audio.current;
    return () => {
      lease.current?.release(element);
      lease.current = null;
      created.clear();
      if (cache.current === created) cache.current = null;
    };
  }, [key, urls]);

  const load = (mine: number, signal: AbortSignal) =>
    api.getStudyNarration(lessonId, signal).then(
      (answer) => {
        if (sequence.current !== mine) return;
        const user = userId();
        if (answer.status === 'READY' && answer.operationId && user) {
          const saved = readPosition(positionKey(user, lessonId, answer.operationId), answer.chapters.length, storage);
          if (saved) {
            setPart(saved.part);
            pendingSeek.current = saved.seconds;
            if (saved.rate !== null) setRate(saved.rate);
          }
        }
        setNarration(answer);
        setLoading(false);
      },
      (thrown: unknown) => {
        if (sequence.current !== mine || signal.aborted) return;
        setError(errorMessage(thrown));
        setLoading(false);
      },
    );

  useEffect(() => {
    const mine = ++sequence.current;
    const controller = new AbortController();
    setLoading(true);
    setNarration(null);
    setError(null);
    setPart(0);
    setNotice(null);
    pendingSeek.current = null;
    autoStart.current = false;
    playingPart.current = null;
    void load(mine, controller.signal);
    return () => {
      sequence.current += 1;
      controller.abort();
    };
    // `load` reads the current lesson; the value key is what decides a new load.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);

  const poll = usePollJob<Narration>(
    preparing ? `study-narration:${String(lessonId)}:${operationId ?? ''}` : null,
    {
      poll: (signal) => api.getStudyNarration(lessonId, signal),
      isDone: (answer) => !isPreparing(answer),
      delay: NARRATION_POLL_DELAY,
      firstDelayMs: 2000,
      timers,
    },
    registry,
  );
  useEffect(() => {
    if (poll.answer === undefined) return;
    setNarration(poll.answer);
    setError(null);
  }, [poll.answer]);
  useEffect(() => {
    if (poll.end?.state !== 'refused') return;
    setNarration(null);
    setError(errorMessage(poll.end.error));
  }, [poll.end]);

  // The selected part's audio: from the cache, or fetched as a blob (only that part).
  useEffect(() => {
    if (!ready || operationId === null) return undefined;
    const partKey = `${operationId}/${part}`;
    const controller = new AbortController();
    const show = (next: MediaLease) => {
      const element = audio.current;
      const previous = lease.current;
      lease.current = next;
      if (element && element.getAttribute('src') !== next.url) element.setAttribute('src', next.url);
      // The element plays the new URL now: the old one is free to go.
      if (previous !== next) previous?.release();
    };
    const fresh = freshPart.current;
    freshPart.current = false;
    const cached = fresh ? null : (cache.current?.lease(partKey) ?? null);
    if (cached) {
      show(cached);
      return undefined;
    }
    setPartLoading(true);
    api.getStudyNarrationAudio(lessonId, operationId, part, controller.signal).then(
      (blob) => {
        if (controller.signal.aborted || !cache.current) return;
        setPartLoading(false);
        if (!blob) setError('O serviço respondeu sem o áudio desta parte.');
        else show(cache.current.put(partKey, blob));
      },
      (thrown: unknown) => {
        // A change of part or lesson cancelled it: nothing to show.
        if (controller.signal.aborted) return;
        setPartLoading(false);
        setError(errorMessage(thrown));
      },
    );
    return () => controller.abort();
    // The lesson's value key stands for `lessonId` here.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ready, operationId, part, key]);

  const save = (force: boolean) => {
    const element = audio.current;
    const user = userId();
    if (!element || !user || operationId === null || playingPart.current === null) return;
    const moment = now();
    if (!force && moment - lastSave.current < SAVE_EVERY_MS) return;
    lastSave.current = moment;
    const seconds = Number.isFinite(element.currentTime) ? element.currentTime : 0;
    savePosition(positionKey(user, lessonId, operationId), { part: playingPart.current, seconds, rate }, storage);
  };

  const choose = (next: number) => {
    audio.current?.pause();
    pendingSeek.current = null;
    autoStart.current = false;
    setNotice(null);
    setPart(next);
  };

  const changeRate = (next: number) => {
    setRate(next);
    if (audio.current) audio.current.playbackRate = next;
  };

  const metadataLoaded = () => {
    const element = audio.current;
    if (!element) return;
    playingPart.current = part;
    element.playbackRate = rate;
    element.preservesPitch = true;
    if (pendingSeek.current !== null) {
      element.currentTime = seekTarget(pendingSeek.current, element.duration);
      pendingSeek.current = null;
    }
    if (!autoStart.current) return;
    autoStart.current = false;
    void playSafely(element).then((result) => {
      if (result === 'blocked') setNotice(PLAY_REFUSED);
      else if (result === 'failed') setError(PLAY_FAILED);
    });
  };

  const ended = () => {
    save(true);
    if (part + 1 >= total) return;
    pendingSeek.current = null;
    autoStart.current = true;
    setPart(part + 1);
  };

  const prepare = () => {
    if (requesting || preparing || loading) return;
    const mine = sequence.current;
    setRequesting(true);
    setError(null);
    api.prepareStudyNarration(lessonId).then(
      (answer) => {
        if (sequence.current !== mine) return;
        setRequesting(false);
        setNarration(answer);
      },
      (thrown: unknown) => {
        if (sequence.current !== mine) return;
        setRequesting(false);
        setError(errorMessage(thrown));
      },
    );
  };

  const reload = () => {
    freshPart.current = true;
    setError(null);
    setNarration(null);
    setLoading(true);
    // The narration comes back READY, which fetches the current part again, past the cache.
    void load(sequence.current, new AbortController().signal);
  };

  const disabled = loading || requesting || preparing || narration?.enabled === false;
  const prepareLabel = loading
    ? 'Verificando áudio…'
    : requesting || preparing
      ? 'Preparando aula…'
      : narration?.status === 'ERROR'
        ? 'Tentar novamente'
        : 'Preparar áudio';
  const shownError = error ?? narration?.errorMessage ?? null;
  const title = chapters[part]?.title || 'Aula';

  return (
    <section className="n-card qv-narration" aria-label="Aula em áudio">
      <div className="qv-narration-head">
        <div>
          <h3 className="qv-narration-title">Aula com professor</h3>
          <p className="qv-narration-subtitle">Uma explicação para ouvir, com exemplos e recapitulação.</p>
        </div>
        {ready ? null : (
          <Button variant="primary" small busy={requesting || preparing} disabled={disabled} onClick={prepare}>
            {prepareLabel}
          </Button>
        )}
      </div>
      {narration?.enabled === false ? (
        <p className="qv-narration-note">A voz das aulas ainda não está disponível.</p>
      ) : null}
      {preparing && narration ? (
        <p className="qv-narration-note" role="status">
          {statusLine(narration)}
        </p>
      ) : null}
      {preparing && poll.failures > 0 ? (
        <p className="qv-narration-note" role="status">
          {POLL_TROUBLE}
        </p>
      ) : null}
      {ready ? (
        <div className="qv-narration-player">
          <p className="qv-narration-part">
            Parte {part + 1} de {total}
            {partLoading ? ` · Carregando a parte ${part + 1}…` : ''}
          </p>
          <div className="qv-narration-controls">
            <select
              className="n-input qv-narration-select"
              aria-label="Parte da aula"
              value={part}
              onChange={(event) => choose(Number(event.target.value))}
            >
              {chapters.map((chapter, index) => (
                <option key={index} value={index}>
                  {index + 1}. {chapter.title || 'Aula'}
                </option>
              ))}
            </select>
            <SegmentedControl
              label="Velocidade da aula"
              segments={SPEEDS.map((speed) => ({ value: speed, label: speedLabel(speed) }))}
              value={rate}
              onChange={changeRate}
            />
          </div>
        </div>
      ) : null}
      <audio
        ref={audio}
        className="qv-narration-audio"
        controls
        preload="metadata"
        hidden={!ready}
        aria-label={`Reprodutor: ${title}`}
        onLoadedMetadata={metadataLoaded}
        onEnded={ended}
        onTimeUpdate={() => save(false)}
        onPause={() => save(true)}
        onError={() => {
          if (audio.current?.getAttribute('src')) setError(PLAY_FAILED);
        }}
      />
      {ready ? (
        <>
          <div className="qv-narration-steps">
            <Button variant="ghost" small disabled={part <= 0} onClick={() => choose(part - 1)}>
              Parte anterior
            </Button>
            <Button variant="ghost" small disabled={part + 1 >= total} onClick={() => choose(part + 1)}>
              Próxima parte
            </Button>
          </div>
          {notice ? <p className="qv-narration-note">{notice}</p> : null}
          <details className="qv-narration-script">
            <summary>Ver roteiro falado</summary>
            {chapters.map((chapter, index) => (
              <div key={index}>
                <h4>{chapter.title}</h4>
                <p>{chapter.text}</p>
              </div>
            ))}
          </details>
        </>
      ) : null}
      {shownError ? (
        <p className="qv-narration-error" role="alert">
          {shownError}{' '}
          {ready ? (
            <Button variant="ghost" small onClick={reload}>
              Carregar novamente
            </Button>
          ) : null}
        </p>
      ) : null}
    </section>
  );
}
