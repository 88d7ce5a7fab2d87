// Why a host call failed: a stable code to act on, beside the host's short English
// text (for logs; the user reads Portuguese). The host keeps the same list; a test
// holds both sides to the host's contract file.

/** Codes the host sends, in the host's order. */
export const HOST_SENT_CODES = [
  'denied',
  'malformed_request',
  'unknown_command',
  'invalid_arguments',
  'not_available',
  'vault_unavailable',
  'failed',
  'internal',
] as const;

/** Codes only the page gives: no host answers, or its answer breaks the command's contract. */
export const PAGE_CODES = ['host_unavailable', 'bad_reply'] as const;

export type HostErrorCode = (typeof HOST_SENT_CODES)[number] | (typeof PAGE_CODES)[number];

const KNOWN: readonly string[] = [...HOST_SENT_CODES, ...PAGE_CODES];

export function isHostErrorCode(value: unknown): value is HostErrorCode {
  return typeof value === 'string' && KNOWN.includes(value);
}

export class HostError extends Error {
  override readonly name = 'HostError';
  readonly code: HostErrorCode;

  constructor(message: string, code: HostErrorCode) {
    super(message);
    this.code = code;
  }
}

/** The code of a host failure, or null for any other error. */
export function hostErrorCode(error: unknown): HostErrorCode | null {
  return error instanceof HostError ? error.code : null;
}
