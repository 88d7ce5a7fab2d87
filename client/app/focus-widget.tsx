import { Check, Crosshair, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type PointerEvent } from 'react';
import {
  cardDisplayName,
  FOCUS_SESSION_KEY,
  focusTimes,
  readFocusSession,
  sendFocusWidgetAction,
  startWindowDrag,
  type FocusSession,
  type FocusWidgetAction,
} from '../core/host';
import { reportError } from '../core/base';
import { appStorage, type AppStorage } from '../core/storage';
import './focus-widget.css';

/** The focus window's title: the host shows the page's title once it has one. */
export const FOCUS_WINDOW_TITLE = 'Sessão de foco';

/** How often the record and the clock are read again. */
export const FOCUS_REFRESH_MS = 1000;

interface Props {
  storage?: Pick<AppStorage, 'get'>;
  clock?: () => number;
}

/** Follows the session record the main window writes into the shared storage. */
function useFocusSession(storage: Pick<AppStorage, 'get'>, clock: () => number) {
  const read = useCallback(() => ({ session: readFocusSession(storage), now: clock() }), [storage, clock]);
  const [state, setState] = useState(read);

  useEffect(() => {
    const refresh = () => setState(read());
    refresh();
    const timer = window.setInterval(refresh, FOCUS_REFRESH_MS);
    const onStorage = (event: StorageEvent) => {
      // A null key means the whole storage was cleared.
      if (!event.key || event.key === FOCUS_SESSION_KEY) refresh();
    };
    window.addEventListener('storage', onStorage);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener('storage', onStorage);
    };
  }, [read]);

  return state;
}

/** The focus window's whole page: the running session in a small draggable pill. */
export function FocusWidget({ storage = appStorage, clock = Date.now }: Props) {
  const { session, now } = useFocusSession(storage, clock);
  const [busy, setBusy] = useState(false);
  const mounted = useRef(true);

  useEffect(() => {
    document.title = FOCUS_WINDOW_TITLE;
  }, []);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const act = (action: FocusWidgetAction) => {
    setBusy(true);
    sendFocusWidgetAction(action)
      // The focus window has no banner; the report still reaches any listener.
      .catch(reportError)
      .finally(() => mounted.current && setBusy(false));
  };

  // Presses on the pill itself (not on its buttons) move the window.
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    if (event.target instanceof Element && event.target.closest('button')) return;
    startWindowDrag().catch(reportError);
  };

  return (
    <main className="qv-focus">
      <h1 className="visually-hidden">{FOCUS_WINDOW_TITLE}</h1>
      {session ? (
        <RunningPill session={session} now={now} busy={busy} act={act} onPointerDown={onPointerDown} />
      ) : (
        <div className="qv-focus-pill" role="status" aria-label="Sem sessão de foco" onPointerDown={onPointerDown}>
          <span className="qv-focus-empty">Sem sessão de foco em curso</span>
          <button
            type="button"
            className="qv-focus-close"
            title="Fechar"
            aria-label="Fechar"
            onClick={() => act('hide')}
          >
            <X aria-hidden="true" size={14} />
          </button>
        </div>
      )}
    </main>
  );
}

interface RunningProps {
  session: FocusSession;
  now: number;
  busy: boolean;
  act: (action: FocusWidgetAction) => void;
  onPointerDown: (event: PointerEvent<HTMLDivElement>) => void;
}

function RunningPill({ session, now, busy, act, onPointerDown }: RunningProps) {
  const { expired, clock, progress } = focusTimes(session, now);
  const name = cardDisplayName(session.cardName);
  return (
    <div
      className={expired ? 'qv-focus-pill is-expired' : 'qv-focus-pill'}
      role="status"
      aria-label={`Sessão de foco: ${name}, ${clock}`}
      onPointerDown={onPointerDown}
    >
      <Crosshair aria-hidden="true" size={16} className={expired ? 'qv-focus-icon' : 'qv-focus-icon n-sys-pulse'} />
      <span className="qv-focus-state">{expired ? 'EXPIROU' : 'FOCO'}</span>
      <button
        type="button"
        className="qv-focus-name"
        title="Abrir o Quorvel nesta sessão"
        disabled={busy}
        onClick={() => act('open')}
      >
        {name}
      </button>
      <span className="qv-focus-clock">{clock}</span>
      <button
        type="button"
        className="qv-focus-seal"
        title="Registrar o tempo desta sessão na tarefa"
        disabled={busy}
        onClick={() => act('seal')}
      >
        <Check aria-hidden="true" size={14} /> Registrar
      </button>
      <button
        type="button"
        className="qv-focus-close"
        title="Cancelar a sessão (descarta o tempo)"
        aria-label="Cancelar a sessão de foco"
        disabled={busy}
        onClick={() => act('abort')}
      >
        <X aria-hidden="true" size={14} />
      </button>
      <span className="qv-focus-progress" aria-hidden="true">
        <span style={{ width: `${expired ? 100 : progress}%` }} />
      </span>
    </div>
  );
}

export default FocusWidget;
