// The lesson narration endpoints: the lesson's latest narration, a new
// preparation, and one part's audio as bytes. Ids go into paths through `apiPath`.
import { apiClient, apiPath, listOf, numberOr, recordOf, type ApiClient } from '../../core/api';

type Id = string | number;

export interface NarrationChapter {
  title: string;
  text: string;
}

export type NarrationStatus = 'QUEUED' | 'SCRIPTING' | 'SYNTHESIZING' | 'READY' | 'ERROR' | null;

export interface Narration {
  operationId: string | null;
  status: NarrationStatus;
  /** False when the service offers no voice. */
  enabled: boolean;
  chapters: NarrationChapter[];
  completedParts: number;
  totalParts: number;
  errorMessage: string | null;
}

export interface NarrationApi {
  getStudyNarration(lessonId: Id, signal?: AbortSignal): Promise<Narration>;
  prepareStudyNarration(lessonId: Id, signal?: AbortSignal): Promise<Narration>;
  getStudyNarrationAudio(lessonId: Id, operationId: string, part: number, signal?: AbortSignal): Promise<Blob | null>;
}

const STATUSES = new Set(['QUEUED', 'SCRIPTING', 'SYNTHESIZING', 'READY', 'ERROR']);

export const isPreparing = (narration: Narration | null): boolean =>
  narration?.status === 'QUEUED' || narration?.status === 'SCRIPTING' || narration?.status === 'SYNTHESIZING';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The answer as the panel uses it: unknown members ignored, a missing one empty. */
export function readNarration(body: unknown): Narration {
  const answer = recordOf<Record<string, unknown>>(body) ?? {};
  const error = recordOf<{ message?: unknown }>(answer.error);
  const status = typeof answer.status === 'string' && STATUSES.has(answer.status) ? answer.status : null;
  return {
    operationId: typeof answer.operation_id === 'string' && answer.operation_id !== '' ? answer.operation_id : null,
    status: status as NarrationStatus,
    enabled: answer.enabled !== false,
    chapters: listOf<Record<string, unknown>>(answer.chapters).map((chapter) => ({
      title: text(chapter?.title),
      text: text(chapter?.text),
    })),
    completedParts: Math.max(0, numberOr(answer.completed_parts) ?? 0),
    totalParts: Math.max(0, numberOr(answer.total_parts) ?? 0),
    errorMessage: error && typeof error.message === 'string' && error.message !== '' ? error.message : null,
  };
}

export function createNarrationApi(api: ApiClient = apiClient): NarrationApi {
  const narration = (lessonId: Id) => apiPath`/study/lessons/${lessonId}/narration`;
  return {
    getStudyNarration: (lessonId, signal) => api.request<unknown>(narration(lessonId), { signal }).then(readNarration),
    prepareStudyNarration: (lessonId, signal) =>
      api.request<unknown>(narration(lessonId), { method: 'POST', signal }).then(readNarration),
    getStudyNarrationAudio: (lessonId, operationId, part, signal) =>
      api.request<Blob | null>(apiPath`/study/lessons/${lessonId}/narration/${operationId}/audio/${part}`, {
        responseType: 'blob',
        signal,
      }),
  };
}

export const narrationApi: NarrationApi = createNarrationApi();
