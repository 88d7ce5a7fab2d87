import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { VersionFooter } from '../shell/version-footer';
import { readStoredSession, type Session } from './session';
import { SessionContext, type SessionValue } from './session-context';
import './session-provider.css';

interface Props {
  children: ReactNode;
  /** Where the stored session comes from; the host's vault unless a test says otherwise. */
  restore?: () => Promise<Session | null>;
}

type State = { ready: false } | { ready: true; session: Session | null };

/**
 * Restores the stored session at start and keeps who is signed in. Without a host,
 * or when the stored value cannot be read, the app starts signed out.
 */
export function SessionProvider({ children, restore = readStoredSession }: Props) {
  const [state, setState] = useState<State>({ ready: false });

  useEffect(() => {
    let live = true;
    restore().then(
      (session) => live && setState({ ready: true, session }),
      () => live && setState({ ready: true, session: null }),
    );
    return () => {
      live = false;
    };
  }, [restore]);

  // Local sign-out: the vault entry is left for the full session flow to remove.
  const signOut = useCallback(() => setState({ ready: true, session: null }), []);
  const value = useMemo<SessionValue>(
    () => ({ session: state.ready ? state.session : null, signOut }),
    [state, signOut],
  );

  if (!state.ready) {
    return (
      <>
        <p className="qv-restoring" role="status">
          Restaurando sua sessão...
        </p>
        <VersionFooter fixed />
      </>
    );
  }
  return <SessionContext value={value}>{children}</SessionContext>;
}
