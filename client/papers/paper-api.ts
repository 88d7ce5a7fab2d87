// The paper endpoints. Every id goes into its path through `apiPath`; the
// upload is one multipart request through the one request path, with no size
// limit of the client's own (the service's refusal is the error shown).
import { apiClient, apiPath, ApiError, detailText, listOf, recordOf, type ApiClient } from '../core/api';
import type { PaperReview, UserAnnotation } from './paper-types';

type Id = string | number;

/** An import waits for extraction and the lecture: far longer than an ordinary call. */
export const IMPORT_TIMEOUT_MS = 10 * 60_000;
export const PAGE_IMAGE_SCALE = 2;

export interface PaperApi {
  listPaperReviews(): Promise<PaperReview[]>;
  getPaperReview(id: Id): Promise<PaperReview>;
  uploadPaperReview(file: File, level: number): Promise<PaperReview>;
  importArxivPaperReview(arxiv: string, level: number): Promise<PaperReview>;
  regeneratePaperReview(id: Id): Promise<void>;
  deletePaperReview(id: Id): Promise<void>;
  getPaperPdfBlob(id: Id): Promise<Blob | null>;
  updatePaperAnnotations(id: Id, list: UserAnnotation[], signal?: AbortSignal): Promise<void>;
}

/** The service path of a page image, also the key of the page-image cache. */
export const pageImagePath = (id: Id, page: number) =>
  apiPath`/paper-reviews/${id}/pages/${page}` + `.png?scale=${PAGE_IMAGE_SCALE}`;

function paperOf(body: unknown): PaperReview {
  const paper = recordOf<PaperReview>(body);
  if (!paper || (typeof paper.id !== 'string' && typeof paper.id !== 'number')) {
    throw new Error('O serviço respondeu sem o artigo.');
  }
  return paper;
}

/** A refusal whose `detail` is an object or a list still shows the service's text. */
function readableError(thrown: unknown): unknown {
  if (!(thrown instanceof ApiError) || thrown.status <= 0) return thrown;
  const text = detailText(thrown.detail, { lists: true });
  if (!text || text === thrown.message) return thrown;
  return new ApiError(text, thrown.status, thrown.detail, { cause: thrown });
}

const json = (method: string, body: object) => ({ method, body: JSON.stringify(body) });

export function createPaperApi(api: ApiClient = apiClient): PaperApi {
  const paper = (id: Id) => apiPath`/paper-reviews/${id}`;
  const guarded = async <T>(run: () => Promise<T>) => {
    try {
      return await run();
    } catch (thrown) {
      throw readableError(thrown);
    }
  };
  return {
    listPaperReviews: () => api.request<unknown>('/paper-reviews').then((body) => listOf<PaperReview>(body)),
    getPaperReview: (id) => api.request<unknown>(paper(id)).then(paperOf),
    uploadPaperReview: (file, level) =>
      guarded(async () => {
        const form = new FormData();
        form.append('file', file, file.name);
        form.append('level', String(level));
        form.append('force_new', 'false');
        return paperOf(
          await api.request<unknown>('/paper-reviews/upload', {
            method: 'POST',
            body: form,
            timeoutMs: IMPORT_TIMEOUT_MS,
          }),
        );
      }),
    importArxivPaperReview: (arxiv, level) =>
      guarded(async () =>
        paperOf(
          await api.request<unknown>('/paper-reviews/arxiv', {
            ...json('POST', { arxiv, level, force_new: false }),
            timeoutMs: IMPORT_TIMEOUT_MS,
          }),
        ),
      ),
    regeneratePaperReview: (id) =>
      guarded(async () => {
        await api.request(`${paper(id)}/regenerate`, { method: 'POST', timeoutMs: IMPORT_TIMEOUT_MS });
      }),
    deletePaperReview: (id) =>
      guarded(async () => {
        await api.request(paper(id), { method: 'DELETE' });
      }),
    getPaperPdfBlob: (id) => api.request<Blob | null>(`${paper(id)}/pdf`, { responseType: 'blob' }),
    updatePaperAnnotations: async (id, list, signal) => {
      await api.request(`${paper(id)}/annotations`, { ...json('PATCH', { user_annotations: list }), signal });
    },
  };
}

export const paperApi: PaperApi = createPaperApi();
