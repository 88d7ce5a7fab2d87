// Ids and file names put into a service path. Each value becomes exactly one
// segment: it is percent-encoded, so "/", "?" and "#" cannot reach the path,
// and "", "." and ".." are refused, because the URL parser would resolve them
// (a source id of ".." would turn the DELETE of one source into a DELETE of
// its track).

/**
 * A value that cannot stand as a path segment. It is a plain error, not an
 * `ApiError`: no request was sent, and a made-up status would steer callers
 * that branch on statuses (sign-out, "gone", cache fallback) the wrong way.
 */
export class UnsafePathSegment extends Error {
  readonly value: unknown;

  constructor(value: unknown) {
    super(`Identificador inválido para o endereço do serviço: "${String(value)}". Nada foi enviado.`);
    this.name = 'UnsafePathSegment';
    this.value = value;
  }
}

export type SegmentValue = string | number;

/**
 * `value` as one encoded path segment. Throws `UnsafePathSegment` for "", "."
 * and "..", for numbers that are not finite and for text with no UTF-8 form.
 */
export function segment(value: SegmentValue): string {
  if (typeof value === 'number' ? !Number.isFinite(value) : typeof value !== 'string') {
    throw new UnsafePathSegment(value);
  }
  const text = String(value);
  if (text === '' || text === '.' || text === '..') throw new UnsafePathSegment(value);
  try {
    return encodeURIComponent(text);
  } catch {
    // A lone surrogate half has no UTF-8 form.
    throw new UnsafePathSegment(value);
  }
}

/**
 * A service path whose every interpolated value is one segment:
 * apiPath`/board/cards/${id}/move`. Put query strings after it with `query`.
 */
export function apiPath(parts: TemplateStringsArray, ...values: SegmentValue[]): string {
  let path = parts[0] ?? '';
  values.forEach((value, index) => {
    path += segment(value) + (parts[index + 1] ?? '');
  });
  return path;
}

/** "?name=value&…" from the parameters given; absent and empty values are left out, nothing gives "". */
export function query(params: Record<string, string | number | boolean | null | undefined>): string {
  const pairs = Object.entries(params).filter(
    (pair): pair is [string, string | number | boolean] => pair[1] !== undefined && pair[1] !== null && pair[1] !== '',
  );
  if (pairs.length === 0) return '';
  return `?${pairs.map(([name, value]) => `${encodeURIComponent(name)}=${encodeURIComponent(String(value))}`).join('&')}`;
}
