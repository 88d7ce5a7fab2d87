// The study endpoints: levels, tracks, their sources, the review statistics,
// and what the page reads of lessons and doubts. Every id goes into its path
// through `apiPath`, so "..", "." or "" never reaches a URL.
import { apiClient, apiPath, isRecord, listOf, numberOr, query, recordOf, type ApiClient } from '../core/api';
import type {
  KnowledgeConcept,
  AddedSource,
  LevelLabels,
  NewTrack,
  ReviewStats,
  StudyDoubt,
  StudyLesson,
  StudyOperation,
  StudyTrack,
  TrackSource,
  TrackSources,
} from './study-types';
import { uploadError } from './upload-errors';

type Id = string | number;

/** A file upload may take much longer than an ordinary call. */
export const UPLOAD_TIMEOUT_MS = 10 * 60_000;

export interface StudyApi {
  /** The service's labels, or null when its answer has none (the defaults stay). */
  getStudyLevels(): Promise<LevelLabels | null>;
  listStudyTracks(status?: string): Promise<StudyTrack[]>;
  /** Fields left out take the service's defaults. */
  createStudyTrack(track: Pick<NewTrack, 'title'> & Partial<NewTrack>): Promise<StudyTrack>;
  updateStudyTrack(trackId: Id, changes: Partial<NewTrack>): Promise<StudyTrack | null>;
  extendStudyTrack(trackId: Id, feedback: string, instructions: string): Promise<StudyTrack>;
  deleteStudyTrack(trackId: Id): Promise<void>;
  generateNextLesson(trackId: Id): Promise<unknown>;
  listTrackSources(trackId: Id, signal?: AbortSignal): Promise<TrackSources>;
  addTrackSourceUrl(trackId: Id, url: string): Promise<AddedSource>;
  addTrackSourceFile(trackId: Id, file: File): Promise<AddedSource>;
  retryTrackSource(trackId: Id, sourceId: Id): Promise<void>;
  removeTrackSource(trackId: Id, sourceId: Id): Promise<void>;
  getStudyReviewStats(): Promise<ReviewStats>;
  getPendingLesson(trackId: Id, signal?: AbortSignal): Promise<StudyLesson | null>;
  listStudyLessons(trackId: Id, limit: number, signal?: AbortSignal): Promise<StudyLesson[]>;
  listStudyDoubts(trackId: Id, signal?: AbortSignal): Promise<StudyDoubt[]>;
  /** The track's concepts with their mastery; none counts as empty. */
  getStudyKnowledge(trackId: Id, signal?: AbortSignal): Promise<KnowledgeConcept[]>;
  /** Starts (or joins) the track's lesson generation; the key makes a resent start the same start. */
  startLessonGeneration(trackId: Id, idempotencyKey: string): Promise<StudyOperation | null>;
  /** The track's latest generation, or null. */
  getLatestLessonGeneration(trackId: Id, signal?: AbortSignal): Promise<StudyOperation | null>;
  getStudyOperation(operationId: string, signal?: AbortSignal): Promise<StudyOperation | null>;
  resumeStudyOperation(operationId: string): Promise<StudyOperation | null>;
}

const json = (method: string, body: object) => ({ method, body: JSON.stringify(body) });

/** A record the page needs an id of; an answer without one is a failed call. */
function trackOf(body: unknown): StudyTrack {
  const track = recordOf<StudyTrack>(body);
  if (!track || (typeof track.id !== 'string' && typeof track.id !== 'number')) {
    throw new Error('O serviço respondeu sem a trilha.');
  }
  return track;
}

export function readSources(body: unknown): TrackSources {
  const answer = recordOf<Record<string, unknown>>(body) ?? {};
  return {
    sources: listOf<TrackSource>(answer.sources),
    indexing: Math.max(0, numberOr(answer.indexing) ?? 0),
    configured: answer.configured !== false,
    error: typeof answer.error === 'string' && answer.error.trim() !== '' ? answer.error : null,
  };
}

function readLabels(body: unknown): LevelLabels | null {
  const answer = recordOf<{ labels?: unknown }>(body);
  if (!answer || !isRecord(answer.labels)) return null;
  const labels: LevelLabels = {};
  for (const [level, label] of Object.entries(answer.labels)) {
    if (typeof label === 'string') labels[level] = label;
  }
  return labels;
}

export function createStudyApi(api: ApiClient = apiClient): StudyApi {
  const user = () => api.requireUserId();
  const track = (trackId: Id) => apiPath`/study/tracks/by-id/${trackId}`;
  const source = (trackId: Id, sourceId: Id) => apiPath`/study/tracks/by-id/${trackId}/sources/${sourceId}`;

  return {
    getStudyLevels: () => api.request<unknown>('/study/levels').then(readLabels),
    listStudyTracks: (status) =>
      api
        .request<unknown>(apiPath`/study/tracks/${user()}` + query({ status }))
        .then((body) => listOf<StudyTrack>(body)),
    createStudyTrack: (fields) =>
      api.request<unknown>(apiPath`/study/tracks/${user()}`, json('POST', fields)).then(trackOf),
    updateStudyTrack: (trackId, changes) =>
      api.request<unknown>(track(trackId), json('PATCH', changes)).then((body) => recordOf<StudyTrack>(body)),
    extendStudyTrack: (trackId, feedback, instructions) =>
      api.request<unknown>(`${track(trackId)}/extend`, json('POST', { feedback, instructions })).then(trackOf),
    async deleteStudyTrack(trackId) {
      await api.request(track(trackId), { method: 'DELETE' });
    },
    generateNextLesson: (trackId) => api.request<unknown>(`${track(trackId)}/next-lesson`, { method: 'POST' }),
    listTrackSources: (trackId, signal) =>
      api.request<unknown>(`${track(trackId)}/sources`, { signal }).then(readSources),
    addTrackSourceUrl: (trackId, url) =>
      api
        .request<unknown>(`${track(trackId)}/sources/url`, json('POST', { url }))
        .then((body) => recordOf<AddedSource>(body) ?? {}),
    async addTrackSourceFile(trackId, file) {
      const path = `${track(trackId)}/sources`;
      const form = new FormData();
      form.append('file', file, file.name);
      try {
        return (
          recordOf<AddedSource>(
            await api.request<unknown>(path, { method: 'POST', body: form, timeoutMs: UPLOAD_TIMEOUT_MS }),
          ) ?? {}
        );
      } catch (thrown) {
        throw uploadError(thrown);
      }
    },
    async retryTrackSource(trackId, sourceId) {
      await api.request(`${source(trackId, sourceId)}/retry`, { method: 'POST' });
    },
    async removeTrackSource(trackId, sourceId) {
      await api.request(source(trackId, sourceId), { method: 'DELETE' });
    },
    getStudyReviewStats: () =>
      api.request<unknown>('/study/review/stats').then((body) => recordOf<ReviewStats>(body) ?? {}),
    getPendingLesson: (trackId, signal) =>
      api.request<unknown>(`${track(trackId)}/pending`, { signal }).then((body) => recordOf<StudyLesson>(body)),
    listStudyLessons: (trackId, limit, signal) =>
      api
        .request<unknown>(`${track(trackId)}/lessons` + query({ limit }), { signal })
        .then((body) => listOf<StudyLesson>(body)),
    listStudyDoubts: (trackId, signal) =>
      api
        .request<unknown>('/study/doubts' + query({ limit: 50, track_id: String(trackId) }), { signal })
        .then((body) => listOf<StudyDoubt>(body)),
    getStudyKnowledge: (trackId, signal) =>
      api
        .request<unknown>(`${track(trackId)}/knowledge`, { signal })
        .then((body) => listOf<KnowledgeConcept>(recordOf<{ concepts?: unknown }>(body)?.concepts)),
    startLessonGeneration: (trackId, idempotencyKey) =>
      api
        .request<unknown>(`${track(trackId)}/lesson-generation`, json('POST', { idempotency_key: idempotencyKey }))
        .then((body) => recordOf<StudyOperation>(body)),
    getLatestLessonGeneration: (trackId, signal) =>
      api
        .request<unknown>(`${track(trackId)}/lesson-generation`, { signal })
        .then((body) => recordOf<StudyOperation>(body)),
    getStudyOperation: (operationId, signal) =>
      api
        .request<unknown>(apiPath`/study/operations/${operationId}`, { signal })
        .then((body) => recordOf<StudyOperation>(body)),
    resumeStudyOperation: (operationId) =>
      api
        .request<unknown>(apiPath`/study/operations/${operationId}/resume`, { method: 'POST' })
        .then((body) => recordOf<StudyOperation>(body)),
  };
}

export const studyApi: StudyApi = createStudyApi();
