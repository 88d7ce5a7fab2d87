// Who is signed in, for the whole window: restore at start, establish after
// sign-in or sign-up, end at sign-out. Components reach it through the session
// provider; the request helper reads the token through `currentToken`.
import { appStorage, type AppStorage } from '../storage';
import { NOTES_TOKEN, NOTES_USER, noteUser, removePerAccountKeys, storedUserId } from './account-data';
import { INVALID_SESSION, parseSession, type Session } from './session';
import { createSessionStore, type SessionBackend, type SessionStore } from './session-store';
import { vaultBackend } from './vault-backend';

export const LOGIN_CANCELLED = 'O login foi cancelado.';

/** What the service answers to a sign-in or sign-up. */
export interface AuthAnswer {
  token?: unknown;
  user_id?: unknown;
  email?: unknown;
  name?: unknown;
}

export interface SessionService {
  currentSession(): Session | null;
  currentToken(): string | null;
  currentUserId(): string | null;
  /** The user id that keys per-user storage, from `notes_user`. */
  storageUserId(): string | null;
  /** Start-up: the stored session or none; a read failure (store unavailable, invalid content) rejects. */
  restoreSession(): Promise<Session | null>;
  /** Keeps the session of a sign-in answer; fails when a newer sign-in or a sign-out overtook it. */
  establishSession(answer: AuthAnswer): Promise<Session>;
  /** Signs out: forgets the session at once, wipes local account data; settles with the vault delete. */
  endSession(): Promise<void>;
}

export interface SessionServiceOptions {
  backend?: SessionBackend;
  storage?: AppStorage;
}

export function createSessionService({
  backend = vaultBackend,
  storage = appStorage,
}: SessionServiceOptions = {}): SessionService {
  const store: SessionStore = createSessionStore(backend);

  return {
    currentSession: () => store.current(),
    currentToken: () => store.current()?.token ?? null,
    currentUserId: () => store.current()?.user.user_id ?? null,
    storageUserId: () => storedUserId(storage),

    async restoreSession() {
      storage.remove(NOTES_TOKEN);
      const session = await store.restore();
      if (session) {
        noteUser(storage, session);
      } else {
        removePerAccountKeys(storage);
        storage.remove(NOTES_USER);
      }
      return session;
    },

    async establishSession(answer) {
      // The answer carries the user's fields at its top level; the same rules as a stored value apply.
      const session = parseSession({
        token: answer.token,
        user: { user_id: answer.user_id, email: answer.email, name: answer.name },
      });
      if (!session) throw new Error(INVALID_SESSION);
      const saved = await store.save(session);
      if (!saved) throw new Error(LOGIN_CANCELLED);
      noteUser(storage, saved);
      return saved;
    },

    endSession() {
      const removed = store.forget();
      storage.remove(NOTES_TOKEN);
      storage.remove(NOTES_USER);
      removePerAccountKeys(storage);
      return removed;
    },
  };
}

/** The main window's session. */
export const sessionService: SessionService = createSessionService();

export const currentSession = (): Session | null => sessionService.currentSession();
export const currentToken = (): string | null => sessionService.currentToken();
export const currentUserId = (): string | null => sessionService.currentUserId();
export const storageUserId = (): string | null => sessionService.storageUserId();
