// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createAppStorage, createMemoryStorage, type AppStorage } from '../storage';
import { NOTES_TOKEN, NOTES_USER } from './account-data';
import { INVALID_SESSION, type Session } from './session';
import { createSessionService, LOGIN_CANCELLED, type AuthAnswer } from './session-service';
import { createFakeBackend, flush } from './testing/fake-backend';

const ana: Session = { token: 't-ana', user: { user_id: 'u-ana', email: 'ana@example.org', name: 'Ana' } };
const bia: Session = { token: 't-bia', user: { user_id: 'u-bia', email: 'bia@example.org', name: 'Bia' } };

const answerOf = (session: Session): AuthAnswer => ({ token: session.token, ...session.user });

function setup(entries: Record<string, string> = {}) {
  const backing = createMemoryStorage();
  const storage: AppStorage = createAppStorage(() => backing);
  for (const [key, value] of Object.entries(entries)) backing.setItem(key, value);
  const backend = createFakeBackend();
  const service = createSessionService({ backend, storage });
  return { storage, backend, service };
}

/** Records how a promise settled without waiting for it. */
function track<T>(promise: Promise<T>) {
  const outcome: { value?: T; error?: string; settled: boolean } = { settled: false };
  promise.then(
    (value) => Object.assign(outcome, { value, settled: true }),
    (error: Error) => Object.assign(outcome, { error: error.message, settled: true }),
  );
  return outcome;
}

describe('session store ordering', () => {
  it('runs operations one at a time in call order, and a failed one does not stop the next', async () => {
    const { backend, service } = setup();
    const restore = track(service.restoreSession());
    const signIn = track(service.establishSession(answerOf(ana)));
    const signOut = track(service.endSession());

    // Only the first operation has reached the vault.
    await flush();
    expect(backend.pending.map((call) => call.operation)).toEqual(['read']);
    await backend.fail('read', 'Could not restore session');
    expect(backend.pending.map((call) => call.operation)).toEqual(['save']);
    await backend.fail('save', 'Could not save session');
    await backend.settle('forget');

    expect(backend.log).toEqual(['read', 'save', 'forget']);
    // The read was overtaken by newer operations, so its failure no longer decides anything.
    expect(restore).toEqual({ value: null, settled: true });
    expect(signIn).toEqual({ error: 'Could not save session', settled: true });
    expect(signOut).toEqual({ value: undefined, settled: true });
  });

  it.each<[string, (service: ReturnType<typeof setup>['service']) => Promise<unknown>]>([
    ['a sign-out', (service) => service.endSession()],
    ['a sign-in', (service) => service.establishSession(answerOf(bia))],
  ])('keeps the value read at start-up out when %s came in while reading', async (_case, newer) => {
    const { backend, service } = setup();
    const restore = track(service.restoreSession());
    const later = track(newer(service));
    await backend.settle('read', ana);
    expect(restore).toEqual({ value: null, settled: true });
    expect(service.currentSession()).toBeNull();

    await backend.settle(backend.pending[0]?.operation === 'save' ? 'save' : 'forget');
    expect(later.settled).toBe(true);
    expect(service.currentSession()?.user.user_id).not.toBe('u-ana');
  });

  it('fails the first of two quick sign-ins with "O login foi cancelado." and keeps the second', async () => {
    const { backend, service, storage } = setup();
    const first = track(service.establishSession(answerOf(ana)));
    const second = track(service.establishSession(answerOf(bia)));
    await backend.settle('save');
    expect(first).toEqual({ error: LOGIN_CANCELLED, settled: true });
    expect(service.currentSession()).toBeNull();
    await backend.settle('save');
    expect(second).toEqual({ value: bia, settled: true });
    expect(service.currentToken()).toBe('t-bia');
    expect(service.currentUserId()).toBe('u-bia');
    expect(JSON.parse(storage.get(NOTES_USER) ?? 'null')).toEqual(bia.user);
  });

  it('cancels a sign-in that a sign-out overtook, and stays signed out', async () => {
    const { backend, service } = setup();
    const signIn = track(service.establishSession(answerOf(ana)));
    const signOut = service.endSession();
    await backend.settle('save');
    expect(signIn).toEqual({ error: LOGIN_CANCELLED, settled: true });
    await backend.settle('forget');
    await signOut;
    expect(service.currentSession()).toBeNull();
    expect(backend.pending).toEqual([]);
  });

  it('writes the session from the answer and makes it current only once the vault has it', async () => {
    const { backend, service } = setup();
    const signIn = track(service.establishSession({ ...answerOf(ana), extra: 1 } as AuthAnswer));
    await flush();
    expect(backend.pending[0]?.session).toEqual(ana);
    expect(service.currentSession()).toBeNull();
    await backend.settle('save');
    expect(signIn.value).toEqual(ana);
    expect(service.currentSession()).toEqual(ana);
  });

  it('refuses an answer without token or user id, writing nothing', async () => {
    const { backend, service } = setup();
    await expect(service.establishSession({ token: 't', email: 'a@b.c' })).rejects.toThrow(INVALID_SESSION);
    await expect(service.establishSession({ user_id: 'u', token: '' })).rejects.toThrow(INVALID_SESSION);
    expect(backend.log).toEqual([]);
  });

  it('drops the session at once on sign-out, before the vault answers', async () => {
    const { backend, service } = setup();
    void service.establishSession(answerOf(ana));
    await backend.settle('save');
    expect(service.currentToken()).toBe('t-ana');
    const signOut = track(service.endSession());
    expect(service.currentSession()).toBeNull();
    expect(service.currentToken()).toBeNull();
    expect(service.currentUserId()).toBeNull();
    await backend.fail('forget', 'Could not remove session');
    expect(signOut).toEqual({ error: 'Could not remove session', settled: true });
  });

  it.each([['Credential store unavailable'], [INVALID_SESSION]])(
    'lets a start-up read failure reach the caller: %s',
    async (message) => {
      const { backend, service } = setup();
      const restore = track(service.restoreSession());
      await backend.fail('read', message);
      expect(restore).toEqual({ error: message, settled: true });
      expect(service.currentSession()).toBeNull();
    },
  );
});

const ACCOUNT_DATA = {
  cacada_ativa_v1: '{"cardId":"c-1"}',
  'sistema_cache_v1:u-ana:board': '[]',
  'qv:lesson-audio:l-1': 'x',
  'qv:tutor:t-1': 'x',
  'qv:profile-job:j': 'x',
  'qv:idempotency:lesson:t-1': '{"key":"k","jobId":null}',
  arquiteto_sessions_v2: '[]',
  arquiteto_thread: 'th',
  study_quiz_rascunho_v1: '{}',
  study_active_seconds: '12',
  'estudo-trilha-atual': 's-1',
};
const UNRELATED = {
  'onboarding_done_v1:u-ana': '1',
  'qv:theme': 'dark',
  sistema_cache_v2: 'not a listed prefix',
  'notes-draft': 'kept',
};

const keysOf = (storage: AppStorage) => storage.keys().sort();
const without = (keys: string[], ...drop: string[]) => keys.filter((key) => !drop.includes(key)).sort();

describe('local account data', () => {
  const stored = { ...ACCOUNT_DATA, ...UNRELATED, [NOTES_USER]: JSON.stringify(ana.user), [NOTES_TOKEN]: 'old' };

  it.each<[string, Session, string[]]>([
    ['another user wipes every per-account key and keeps the rest', bia, Object.keys(UNRELATED)],
    ['the same user keeps everything', ana, [...Object.keys(ACCOUNT_DATA), ...Object.keys(UNRELATED)]],
  ])('signing in as %s', async (_case, who, kept) => {
    const { backend, service, storage } = setup(stored);
    const signIn = service.establishSession(answerOf(who));
    await backend.settle('save');
    await signIn;
    expect(without(keysOf(storage), NOTES_USER, NOTES_TOKEN)).toEqual([...kept].sort());
    expect(JSON.parse(storage.get(NOTES_USER) ?? 'null')).toEqual(who.user);
    expect(service.storageUserId()).toBe(who.user.user_id);
  });

  it.each<[string, Session | null, string[]]>([
    ['the same user', ana, [...Object.keys(ACCOUNT_DATA), ...Object.keys(UNRELATED), NOTES_USER]],
    ['another user', bia, [...Object.keys(UNRELATED), NOTES_USER]],
    ['no stored session', null, Object.keys(UNRELATED)],
  ])('restoring %s at start-up keeps only what belongs to it and drops notes_token', async (_case, restored, kept) => {
    const { backend, service, storage } = setup(stored);
    const restore = service.restoreSession();
    await backend.settle('read', restored);
    await expect(restore).resolves.toEqual(restored);
    expect(keysOf(storage)).toEqual([...kept].sort());
  });

  it('wipes the account data at sign-out even when the vault cannot delete', async () => {
    const { backend, service, storage } = setup(stored);
    const signOut = service.endSession();
    expect(keysOf(storage)).toEqual(Object.keys(UNRELATED).sort());
    await backend.fail('forget', 'Credential store unavailable');
    await expect(signOut).rejects.toThrow('Credential store unavailable');
  });

  it.each<[string, string | undefined, string | null]>([
    ['a stored user', JSON.stringify({ user_id: 'u-9', name: 'X' }), 'u-9'],
    ['nothing stored', undefined, null],
    ['text that is not JSON', '{user_id', null],
    ['JSON that is not an object', '"u-9"', null],
    ['a user id that is not text', JSON.stringify({ user_id: 9 }), null],
    ['an empty user id', JSON.stringify({ user_id: '' }), null],
  ])('storageUserId with %s', (_case, text, expected) => {
    const { service } = setup(text === undefined ? {} : { [NOTES_USER]: text });
    expect(service.storageUserId()).toBe(expected);
  });
});
