export interface SessionUser {
  user_id: string;
  email: string;
  name: string;
}

/** The signed-in session: bearer token and the account it belongs to. */
export interface Session {
  token: string;
  user: SessionUser;
}

export const INVALID_SESSION = 'Sessão inválida. Entre novamente.';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** Reads a stored session: nothing → none; a value without token or user id is invalid. */
export function parseSession(value: unknown): Session | null {
  if (value === null || value === undefined || value === '') return null;
  let data: unknown = value;
  if (typeof value === 'string') {
    try {
      data = JSON.parse(value);
    } catch {
      throw new Error(INVALID_SESSION);
    }
  }
  if (typeof data !== 'object' || data === null) throw new Error(INVALID_SESSION);
  const record = data as { token?: unknown; user?: unknown };
  const user = (typeof record.user === 'object' && record.user !== null ? record.user : {}) as Record<string, unknown>;
  const session: Session = {
    token: text(record.token),
    user: { user_id: text(user.user_id), email: text(user.email), name: text(user.name) },
  };
  if (session.token === '' || session.user.user_id === '') throw new Error(INVALID_SESSION);
  return session;
}
