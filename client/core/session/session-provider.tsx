import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { cancelFocusAlert } from '../host';
import { AUTH_UNAUTHORIZED } from '../base/events';
import { reportError } from '../base/report-error';
import { authApi, type AuthApi } from './auth-api';
import { RestoreMessage } from './restore-message';
import type { Session } from './session';
import { SessionContext, type SessionValue } from './session-context';
import { sessionService, type SessionService } from './session-service';

export const RESTORE_FAILED = 'Não foi possível restaurar sua sessão. Entre novamente.';
export const SESSION_EXPIRED = 'Sua sessão expirou. Entre novamente.';
export const LOGOUT_NOT_SAVED =
  'Você saiu do app, mas não foi possível apagar a sessão salva no aparelho. Tente sair novamente.';

interface Props {
  children: ReactNode;
  /** Shown instead of the children while the saved session is being read. */
  fallback?: ReactNode;
  /** The window's session; tests pass their own with a fake vault. */
  service?: SessionService;
  auth?: AuthApi;
  /** Disarms the end-of-focus alert at sign-out. */
  cancelAlert?: () => Promise<void>;
}

function statusOf(event: Event): unknown {
  const detail: unknown = event instanceof CustomEvent ? (event as CustomEvent<unknown>).detail : undefined;
  return typeof detail === 'object' && detail !== null ? (detail as { status?: unknown }).status : undefined;
}

/**
 * Restores the saved session at start and keeps who is signed in: sign-in,
 * sign-up, sign-out, and sign-out when the service answers 401.
 */
export function SessionProvider({
  children,
  fallback = null,
  service = sessionService,
  auth = authApi,
  cancelAlert = cancelFocusAlert,
}: Props) {
  const [session, setSession] = useState<Session | null>(() => service.currentSession());
  const [ready, setReady] = useState(false);
  const [restoreMessage, setRestoreMessage] = useState<string | null>(null);
  const [isNewSignup, setIsNewSignup] = useState(false);
  const [sessionExpired, setSessionExpired] = useState(false);
  const mounted = useRef(false);
  // Set by a sign-out until the next session: later 401s (a loader still
  // asking for the user, a request that was in flight) sign out only once.
  const signedOut = useRef(false);
  const signedIn = useRef(false);
  signedIn.current = Boolean(session?.token);
  // One restore per provider, also when a development remount runs the effect twice.
  const restoring = useRef<Promise<Session | null> | null>(null);

  useEffect(() => {
    mounted.current = true;
    let live = true;
    restoring.current ??= service.restoreSession();
    restoring.current.then(
      (restored) => {
        if (!live) return;
        if (restored) signedOut.current = false;
        setSession(restored);
        setReady(true);
      },
      () => {
        if (!live) return;
        setRestoreMessage(RESTORE_FAILED);
        setReady(true);
      },
    );
    return () => {
      live = false;
      mounted.current = false;
    };
  }, [service]);

  /**
   * Signs out; `expired` when the service refused the session rather than the
   * user choosing to leave, and left as it is when not given.
   */
  const endSession = useCallback(
    (expired?: boolean): Promise<void> => {
      signedOut.current = true;
      if (expired !== undefined) setSessionExpired(expired);
      const ended = service.endSession().then(
        () => {
          if (mounted.current) setRestoreMessage(null);
        },
        () => {
          if (mounted.current) setRestoreMessage(LOGOUT_NOT_SAVED);
        },
      );
      cancelAlert().catch(reportError);
      setSession(null);
      setIsNewSignup(false);
      return ended;
    },
    [service, cancelAlert],
  );
  const logout = useCallback(() => endSession(false), [endSession]);

  const signIn = useCallback(
    async (answerOf: () => ReturnType<AuthApi['signIn']>, newSignup: boolean) => {
      const answer = await answerOf();
      const established = await service.establishSession(answer);
      if (mounted.current) {
        signedOut.current = false;
        setRestoreMessage(null);
        setSessionExpired(false);
        setSession(established);
        setIsNewSignup(newSignup);
      }
      return answer;
    },
    [service],
  );

  const login = useCallback(
    (email: string, password: string) => signIn(() => auth.signIn(email, password), false),
    [auth, signIn],
  );
  const signup = useCallback(
    (name: string, email: string, password: string) => signIn(() => auth.signUp(name, email, password), true),
    [auth, signIn],
  );
  const ackNewSignup = useCallback(() => setIsNewSignup(false), []);

  useEffect(() => {
    const onUnauthorized = (event: Event) => {
      // Said on the sign-in page when someone was signed in; a late 401 after the sign-out changes nothing.
      if (statusOf(event) === 401 && !signedOut.current) void endSession(signedIn.current ? true : undefined);
    };
    window.addEventListener(AUTH_UNAUTHORIZED, onUnauthorized);
    return () => window.removeEventListener(AUTH_UNAUTHORIZED, onUnauthorized);
  }, [endSession]);

  const value = useMemo<SessionValue>(
    () => ({
      token: session?.token ?? null,
      user: session?.user ?? null,
      isAuthenticated: Boolean(session?.token),
      login,
      signup,
      logout,
      isNewSignup,
      ackNewSignup,
      sessionExpired,
    }),
    [session, login, signup, logout, isNewSignup, ackNewSignup, sessionExpired],
  );

  if (!ready) return fallback;
  return (
    <SessionContext value={value}>
      {restoreMessage !== null ? <RestoreMessage message={restoreMessage} onClear={() => void logout()} /> : null}
      {children}
    </SessionContext>
  );
}
