// Local data that belongs to one account and must not outlive it on this device.
import type { AppStorage } from '../storage';
import type { Session } from './session';

/** JSON of the last signed-in user; its user id tells an account change and keys the account cache. */
export const NOTES_USER = 'notes_user';
/** Left by an earlier version; removed at start and sign-out, never written. */
export const NOTES_TOKEN = 'notes_token';

/** Every key starting with one of these belongs to the signed-in account. */
export const PER_ACCOUNT_PREFIXES = [
  'sistema_cache_v1:',
  'qv:lesson-audio:',
  'qv:tutor:',
  'qv:profile-job:',
  'arquiteto_sessions',
  'arquiteto_chat',
  'arquiteto_active',
  'arquiteto_hunt',
  'arquiteto_thread',
  'study_quiz_rascunho',
  'study_active_seconds',
  'estudo-',
  'cacada_ativa',
  // Keys of jobs this account started: another account must not resend them.
  'qv:idempotency:',
] as const;

export function isPerAccountKey(key: string): boolean {
  return PER_ACCOUNT_PREFIXES.some((prefix) => key.startsWith(prefix));
}

export function removePerAccountKeys(storage: AppStorage): void {
  // Collect first: removing while walking by index would skip keys.
  for (const key of storage.keys().filter(isPerAccountKey)) storage.remove(key);
}

/** The user id stored in `notes_user`, or none when absent or unreadable. */
export function storedUserId(storage: AppStorage): string | null {
  const text = storage.get(NOTES_USER);
  if (text === null) return null;
  try {
    const user: unknown = JSON.parse(text);
    if (typeof user !== 'object' || user === null) return null;
    const id = (user as { user_id?: unknown }).user_id;
    return typeof id === 'string' && id !== '' ? id : null;
  } catch {
    return null;
  }
}

/** Wipes the previous account's data when `session` belongs to another user, then records its user. */
export function noteUser(storage: AppStorage, session: Session): void {
  const previous = storedUserId(storage);
  if (previous !== null && previous !== session.user.user_id) removePerAccountKeys(storage);
  storage.set(NOTES_USER, JSON.stringify(session.user));
}
