// The wording of a failed upload. The upload goes through the request helper
// like every call; only its failure texts are its own: the service's text when
// it sent one, else a sentence chosen by the status. A body that is not JSON (a
// proxy's error page) carries no text of the service, so its status decides.
import { ApiError, SESSION_CHANGED_STATUS } from '../core/api';

export const UPLOAD_SESSION_CHANGED = 'A sessão mudou durante o upload.';
export const UPLOAD_TOO_LARGE = 'arquivo grande demais para o servidor';
export const UPLOAD_UNAVAILABLE = 'servidor indisponível (deploy em andamento?)';
export const UPLOAD_TIMED_OUT = 'tempo esgotado no upload';

/**
 * The message for an upload refused with `status`. `serviceText` is the
 * answer's own `detail` text (none when it had none or was not JSON),
 * `statusText` the reason phrase when one is known.
 */
export function uploadFailureText(status: number, serviceText: string | null, statusText: string | null): string {
  if (status === SESSION_CHANGED_STATUS) return UPLOAD_SESSION_CHANGED;
  if (serviceText !== null) return serviceText;
  if (status === 413) return UPLOAD_TOO_LARGE;
  if (status === 502 || status === 503) return UPLOAD_UNAVAILABLE;
  if (status === 504) return UPLOAD_TIMED_OUT;
  return statusText ? `falha ${status} — ${statusText}` : `falha ${status}`;
}

/**
 * The upload's error for what the request helper threw. A refusal (status
 * above 0) is reworded; 401 keeps its "Unauthorized", since the helper has
 * already signed the user out; no answer at all (status 0), an abort and a
 * refused path segment pass on as they are.
 */
export function uploadError(thrown: unknown): unknown {
  if (!(thrown instanceof ApiError) || thrown.status <= 0 || thrown.status === 401) return thrown;
  // The helper took the message from a JSON text `detail`; for any other body
  // `detail` is the reason phrase and the message names the status.
  const detail = typeof thrown.detail === 'string' && thrown.detail.trim() !== '' ? thrown.detail : null;
  const fromService = detail !== null && thrown.message === detail;
  const serviceText = fromService ? detail : null;
  const statusText = fromService ? null : detail;
  return new ApiError(uploadFailureText(thrown.status, serviceText, statusText), thrown.status, thrown.detail, {
    cause: thrown,
  });
}
