import { createContext, useContext } from 'react';
import type { SessionUser } from './session';
import type { AuthAnswer } from './session-service';

export interface SessionValue {
  token: string | null;
  user: SessionUser | null;
  /** A token is present. */
  isAuthenticated: boolean;
  /** Signs in; rejects with the message to show. */
  login(email: string, password: string): Promise<AuthAnswer>;
  /** Creates the account and signs in; rejects with the message to show. */
  signup(name: string, email: string, password: string): Promise<AuthAnswer>;
  /** Signs out at once; settles when the saved session is gone (or could not be removed). */
  logout(): Promise<void>;
  /** The last sign-in was a new sign-up that the first-run dialog has not acknowledged yet. */
  isNewSignup: boolean;
  ackNewSignup(): void;
  /** The last sign-out came from the service refusing the session (401), not from the user; until the next sign-in. */
  sessionExpired: boolean;
}

export const SessionContext = createContext<SessionValue | null>(null);

export function useSession(): SessionValue {
  const value = useContext(SessionContext);
  if (!value) throw new Error('useSession fora do SessionProvider');
  return value;
}
