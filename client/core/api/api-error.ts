/**
 * A failed service call. `status` is the HTTP status (401: the session expired
 * and the user is signed out; 499: the session changed while the call ran and
 * the answer must be dropped; 0: no answer arrived, the service is out of reach
 * or took too long); `detail` is the answer's `detail` as received.
 */
export class ApiError extends Error {
  readonly status: number;
  readonly detail: unknown;

  constructor(message: string, status: number, detail?: unknown, options?: ErrorOptions) {
    super(message, options);
    this.name = 'ApiError';
    this.status = status;
    this.detail = detail;
  }
}

export const SESSION_CHANGED = 'A sessão mudou durante a solicitação.';
export const SESSION_CHANGED_STATUS = 499;
export const NO_SESSION_USER = 'Sessão sem usuário — entre novamente';
/** The status of an `ApiError` raised when no answer arrived (network failure, deadline). */
export const NO_ANSWER_STATUS = 0;
export const NETWORK_FAILURE = 'Sem conexão com o serviço. Verifique sua internet e tente novamente.';
export const SERVICE_TIMEOUT = 'O serviço demorou demais para responder. Tente novamente.';
export const STREAM_EVENT_TOO_LARGE = 'O serviço enviou uma parte grande demais da resposta. Tente novamente.';

/** The message of an error answer that carries no text of its own. */
export const serviceErrorText = (status: number): string => `O serviço respondeu com erro (${status}).`;

/** The status of an `ApiError`, or none for any other error (network failures, aborts). */
export function statusOf(error: unknown): number | undefined {
  return error instanceof ApiError ? error.status : undefined;
}
