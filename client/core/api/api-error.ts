/**
 * A failed service call. `status` is the HTTP status (401: the session expired
 * and the user is signed out; 499: the session changed while the call ran and
 * the answer must be dropped); `detail` is the answer's `detail` as received.
 */
export class ApiError extends Error {
  readonly status: number;
  readonly detail: unknown;

  constructor(message: string, status: number, detail?: unknown) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
    this.detail = detail;
  }
}

export const SESSION_CHANGED = 'A sessão mudou durante a solicitação.';
export const SESSION_CHANGED_STATUS = 499;
export const NO_SESSION_USER = 'Sessão sem usuário — entre novamente';

/** The status of an `ApiError`, or none for any other error (network failures, aborts). */
export function statusOf(error: unknown): number | undefined {
  return error instanceof ApiError ? error.status : undefined;
}
