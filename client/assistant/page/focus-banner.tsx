// The running focus session above the messages: its card, a progress bar and
// the time left (or past the plan). Read from the session record every second
// and whenever another window changes it; a click opens the Focus panel.
import { Timer } from 'lucide-react';
import { useEffect, useState } from 'react';
import { cardDisplayName, FOCUS_SESSION_KEY, focusTimes, readFocusSession, type FocusSession } from '../../core/host';
import type { AppStorage } from '../../core/storage';

export const FOCUS_TICK_MS = 1000;

interface Props {
  storage: AppStorage;
  now: () => number;
  onOpen: () => void;
}

function useFocusRecord(storage: AppStorage, now: () => number): { session: FocusSession | null; at: number } {
  const read = () => ({ session: readFocusSession(storage), at: now() });
  const [state, setState] = useState(read);
  useEffect(() => {
    const refresh = () => setState({ session: readFocusSession(storage), at: now() });
    refresh();
    const timer = setInterval(refresh, FOCUS_TICK_MS);
    const onStorage = (event: StorageEvent) => {
      if (event.key === null || event.key === FOCUS_SESSION_KEY) refresh();
    };
    window.addEventListener('storage', onStorage);
    return () => {
      clearInterval(timer);
      window.removeEventListener('storage', onStorage);
    };
  }, [storage, now]);
  return state;
}

export function FocusBanner({ storage, now, onOpen }: Props) {
  const { session, at } = useFocusRecord(storage, now);
  if (!session) return null;
  const times = focusTimes(session, at);
  return (
    <button
      type="button"
      className={times.expired ? 'qa-focus is-expired' : 'qa-focus'}
      title={
        times.expired
          ? 'Sessão de foco expirada: abrir o painel para registrar tempo'
          : 'Sessão de foco em curso: abrir o painel'
      }
      onClick={onOpen}
    >
      <span className="qa-focus-text">
        <span className="qa-focus-kicker">{times.expired ? 'Sessão de foco expirada' : 'Sessão de foco'}</span>
        <span className="qa-focus-card">{cardDisplayName(session.cardName)}</span>
      </span>
      <span
        className="qa-focus-bar"
        role="progressbar"
        aria-label="Tempo da sessão"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(times.expired ? 100 : times.progress)}
      >
        <span style={{ width: `${times.expired ? 100 : times.progress}%` }} />
      </span>
      <span className="qa-focus-clock">{times.clock}</span>
      <span className="qa-focus-action">
        <Timer size={14} aria-hidden="true" /> Registrar tempo
      </span>
    </button>
  );
}
