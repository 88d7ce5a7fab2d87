// The consent view's address and where a decision may send the user back to.
// Both come from outside: the request id from a link anyone can craft, the
// return address from the service. Neither is trusted.

export const CONSENT_PREFIX = '#/integrations/authorize?';
export const LIST_HASH = '#/integrations';

export const INVALID_REQUEST = 'Pedido de autorização inválido. Abra novamente o link enviado pelo agente.';
export const UNSAFE_RETURN =
  'Endereço de retorno recusado: só são aceitos endereços https ou deste computador (http://localhost, http://127.0.0.1, http://[::1]).';
export const OTHER_RETURN = 'Endereço de retorno recusado: ele não pertence à origem exibida.';
export const NO_RETURN = 'O serviço não informou para onde voltar.';

/** The request id of a consent address ("" when it names none), or null for any other address. */
export function consentRequestOf(hash: string): string | null {
  if (!hash.startsWith(CONSENT_PREFIX)) return null;
  return new URLSearchParams(hash.slice(CONSENT_PREFIX.length)).get('request') ?? '';
}

/** Ids the service path could not hold as one segment, refused before anything is sent. */
export function isUsableRequestId(id: string): boolean {
  return id.trim() !== '' && id !== '.' && id !== '..';
}

// The same loopback hosts the host's opener admits (URL keeps IPv6 in brackets).
const LOOPBACK_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);

function parseReturn(address: string): URL | null {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  if (url.username !== '' || url.password !== '') return null;
  if (url.protocol === 'https:') return url;
  if (url.protocol === 'http:' && LOOPBACK_HOSTS.has(url.hostname)) return url;
  return null;
}

/** The origin (scheme, host, port) shown to the user, or null when the address may not be returned to. */
export function returnOrigin(address: string): string | null {
  return parseReturn(address)?.origin ?? null;
}

export type ReturnCheck = { ok: true; url: string } | { ok: false; message: string };

/** Whether `address` may be opened after a decision shown with `shownOrigin`. */
export function checkReturn(address: string | null, shownOrigin: string | null): ReturnCheck {
  if (!address) return { ok: false, message: NO_RETURN };
  const url = parseReturn(address);
  if (!url) return { ok: false, message: UNSAFE_RETURN };
  if (shownOrigin === null || url.origin !== shownOrigin) return { ok: false, message: OTHER_RETURN };
  return { ok: true, url: url.href };
}
