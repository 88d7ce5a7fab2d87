// Creating a track with its sources: the track first, then each source in
// turn (a failed one is noted and the rest go on), then the wait for the
// accepted ones to be indexed and the request for the first lesson. Only a
// failure to create the track itself fails the whole; the page's signal stops
// it when the page is left, and then nothing is reported.
import { errorMessage } from '../core/base';
import { waitForIndexing, type IndexingWaitOptions } from './indexing-wait';
import { formNumber, pendingSourceName } from './study-figures';
import type { StudyApi } from './study-api';
import type { AddedSource, NewTrack, PendingSource, StudyTrack } from './study-types';

export const FIRST_LESSON_TEXT = 'criando a primeira lição…';

export interface TrackFields {
  title: string;
  topic: string;
  guidance: string;
  level: number | string;
  questionsPerLesson: number | string;
}

export interface CreatedTrack {
  track: StudyTrack;
  /** "{file name or URL}: {message}", one per source that was refused. */
  failures: string[];
  sent: number;
  /** Why the first lesson was not requested, when it was not. */
  lessonError: string | null;
}

export interface CreateTrackDeps {
  api: Pick<StudyApi, 'createStudyTrack' | 'addTrackSourceFile' | 'addTrackSourceUrl' | 'listTrackSources'>;
  startFirstLesson(trackId: string | number): Promise<void>;
  onProgress(text: string): void;
  signal: AbortSignal;
  wait?: Pick<IndexingWaitOptions, 'now' | 'timers' | 'registry'>;
}

export function newTrackBody(fields: TrackFields): NewTrack {
  return {
    title: fields.title,
    topic: fields.topic,
    guidance: fields.guidance,
    level: formNumber(fields.level, 1),
    questions_per_lesson: formNumber(fields.questionsPerLesson, 4),
  };
}

/** Rejects only when the track could not be created; null when stopped by the signal. */
export async function createTrackWithSources(
  fields: TrackFields,
  pending: readonly PendingSource[],
  { api, startFirstLesson, onProgress, signal, wait }: CreateTrackDeps,
): Promise<CreatedTrack | null> {
  const track = await api.createStudyTrack(newTrackBody(fields));
  if (signal.aborted) return null;

  const failures: string[] = [];
  const accepted: AddedSource[] = [];
  for (const [index, source] of pending.entries()) {
    onProgress(`enviando fonte ${index + 1}/${pending.length}…`);
    try {
      accepted.push(
        source.kind === 'file'
          ? await api.addTrackSourceFile(track.id, source.file)
          : await api.addTrackSourceUrl(track.id, source.url),
      );
    } catch (thrown) {
      failures.push(`${pendingSourceName(source)}: ${errorMessage(thrown)}`);
    }
    if (signal.aborted) return null;
  }

  let lessonError: string | null = null;
  try {
    if (accepted.length > 0) {
      const indexed = await waitForIndexing({
        ...wait,
        trackId: track.id,
        accepted,
        listSources: (pollSignal) => api.listTrackSources(track.id, pollSignal),
        onWaiting: () => onProgress('aguardando o processamento das fontes…'),
        signal,
      });
      if (!indexed) return null;
    }
    onProgress(FIRST_LESSON_TEXT);
    await startFirstLesson(track.id);
  } catch (thrown) {
    if (signal.aborted) return null;
    lessonError = errorMessage(thrown);
  }
  if (signal.aborted) return null;
  return { track, failures, sent: pending.length, lessonError };
}

/** The alerts after a creation, in the order they are shown. */
export function creationAlerts({ failures, sent, lessonError }: CreatedTrack): string[] {
  const alerts: string[] = [];
  if (failures.length > 0) {
    alerts.push(
      `Trilha criada, mas ${failures.length} de ${sent} fonte(s) falharam:\n\n${failures.join('\n')}\n\nVocê pode reenviá-las pelo painel Fontes da trilha.`,
    );
  }
  if (lessonError !== null) alerts.push(`Trilha criada, mas a primeira lição não ficou pronta: ${lessonError}`);
  return alerts;
}
