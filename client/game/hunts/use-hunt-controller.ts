// The focus session controller: the running session (the record under
// FOCUS_SESSION_KEY), its clock, the start, seal, abort and guided-study
// operations with their confirmations, and the host's focus window and alert
// kept in step with the record.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage, NATIVE_BACK, NATIVE_RESUME, reportError } from '../../core/base';
import {
  FOCUS_SESSION_KEY,
  focusTimes,
  hostErrorCode,
  onFocusWidgetAction,
  readFocusSession,
  scheduleFocusAlert,
  showFocusWindow,
  type FocusSession,
} from '../../core/host';
import type { DialogService, ToastService } from '../../core/services';
import type { AppStorage } from '../../core/storage';
import type { HuntCard } from '../game-types';
import { firstLink, huntCardName, sealMinutes } from './hunt-figures';
import type { HuntsApi } from './hunts-api';

/** The record the assistant page takes to open a guided study of the card. */
export const HUNT_KICKOFF_KEY = 'arquiteto_hunt_kickoff_v1';
export const ASSISTANT_PAGE = 'architect';
export const CLOCK_TICK_MS = 1000;

/** The host side the controller drives; tests give a fake. */
export interface HuntHost {
  scheduleFocusAlert(session: FocusSession | null): Promise<void>;
  showFocusWindow(active: boolean): Promise<void>;
  onFocusWidgetAction(handler: (action: string) => void): () => void;
}

export const desktopHost: HuntHost = {
  scheduleFocusAlert: (session) => scheduleFocusAlert(session),
  showFocusWindow,
  onFocusWidgetAction,
};

export interface HuntControllerOptions {
  api: HuntsApi;
  storage: AppStorage;
  host: HuntHost;
  dialogs: Pick<DialogService, 'showAlert' | 'showConfirm'>;
  toast: ToastService;
  /** Shows a page of the app (the assistant page for guided study). */
  navigate(page: string): void;
  clock?: () => number;
}

/** The start dialog: closed, or open on a chosen card or on the card list. */
export type PickerState = { open: false } | { open: true; card: HuntCard | null; openedWithCard: boolean };

export interface Hunts {
  hunt: FocusSession | null;
  now: number;
  elapsedSeconds: number;
  elapsedMinutes: number;
  remainingSeconds: number;
  expired: boolean;
  busy: boolean;
  picker: PickerState;
  pickerOpen: boolean;
  panelOpen: boolean;
  openPicker(card?: HuntCard): void;
  /** Inside the open start dialog: the card picked from the list, or null to list them again. */
  chooseCard(card: HuntCard | null): void;
  closePicker(): void;
  openPanel(): void;
  closePanel(): void;
  /** True once the service accepted the start and the session runs. */
  start(card: HuntCard, minutes: number, guided: boolean): Promise<boolean>;
  seal(): Promise<void>;
  abort(): Promise<void>;
  studyWithMaster(): void;
}

/** Host failures go to the error banner; without a host (or a focus window) there is nothing to keep in step. */
function reportHostFailure(error: unknown): void {
  const code = hostErrorCode(error);
  if (code === 'host_unavailable' || code === 'not_available') return;
  reportError(error);
}

const sameHunt = (a: FocusSession | null, b: FocusSession | null) =>
  a !== null && b !== null && a.cardId === b.cardId && a.startedAt === b.startedAt;

export function useHuntController({
  api,
  storage,
  host,
  dialogs,
  toast,
  navigate,
  clock = Date.now,
}: HuntControllerOptions): Hunts {
  const [hunt, setHuntState] = useState<FocusSession | null>(() => readFocusSession(storage));
  const [now, setNow] = useState(clock);
  const [picker, setPicker] = useState<PickerState>({ open: false });
  const [panelOpen, setPanelOpen] = useState(false);
  const [busy, setBusyState] = useState(false);

  // The latest values for operations that outlive a render (confirmations, requests).
  const huntRef = useRef(hunt);
  const busyRef = useRef(false);

  const setBusy = (value: boolean) => {
    busyRef.current = value;
    setBusyState(value);
  };

  /** Makes `next` the running session (or none) here and in the shared storage. */
  const setHunt = useCallback(
    (next: FocusSession | null) => {
      huntRef.current = next;
      setHuntState(next);
      if (next) storage.set(FOCUS_SESSION_KEY, JSON.stringify(next));
      else storage.remove(FOCUS_SESSION_KEY);
    },
    [storage],
  );

  const elapsedNow = () => {
    const current = huntRef.current;
    return current ? Math.floor(focusTimes(current, clock()).elapsedSeconds / 60) : 0;
  };

  // The clock runs only while a session does.
  useEffect(() => {
    setNow(clock());
    if (!hunt) return undefined;
    const timer = window.setInterval(() => setNow(clock()), CLOCK_TICK_MS);
    return () => window.clearInterval(timer);
  }, [hunt, clock]);

  // Another window started, sealed or aborted a session, or the storage was cleared.
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key && event.key !== FOCUS_SESSION_KEY) return;
      const next = readFocusSession(storage);
      huntRef.current = next;
      setHuntState(next);
      if (!next) setPanelOpen(false);
    };
    const onResume = () => setNow(clock());
    window.addEventListener('storage', onStorage);
    window.addEventListener(NATIVE_RESUME, onResume);
    return () => {
      window.removeEventListener('storage', onStorage);
      window.removeEventListener(NATIVE_RESUME, onResume);
    };
  }, [storage, clock]);

  // The focus window and the alert follow the record: opened and armed while it
  // exists, closed and disarmed once it is gone. Keyed by the record's text, so
  // re-reading an unchanged record asks the host nothing.
  const huntKey = hunt ? JSON.stringify(hunt) : '';
  useEffect(() => {
    const session = huntKey ? (JSON.parse(huntKey) as FocusSession) : null;
    host.scheduleFocusAlert(session).catch(reportHostFailure);
    host.showFocusWindow(session !== null).catch(reportHostFailure);
  }, [huntKey, host]);

  // Leaving the signed-in shell: when the record went with it (sign-out, account
  // change) nothing may stay open or armed.
  useEffect(
    () => () => {
      if (readFocusSession(storage)) return;
      host.scheduleFocusAlert(null).catch(reportHostFailure);
      host.showFocusWindow(false).catch(reportHostFailure);
    },
    [storage, host],
  );

  const openPicker = useCallback((card?: HuntCard) => {
    setPicker({ open: true, card: card ?? null, openedWithCard: card !== undefined });
  }, []);
  const chooseCard = useCallback((card: HuntCard | null) => {
    setPicker((current) => (current.open ? { ...current, card } : current));
  }, []);
  const closePicker = useCallback(() => setPicker({ open: false }), []);
  const openPanel = useCallback(() => {
    if (huntRef.current) setPanelOpen(true);
  }, []);
  const closePanel = useCallback(() => setPanelOpen(false), []);

  const storeKickoff = (session: FocusSession) => {
    const { cardId, cardName, plannedMinutes, url } = session;
    storage.set(HUNT_KICKOFF_KEY, JSON.stringify({ cardId, cardName, minutes: plannedMinutes, url }));
  };

  const start = async (card: HuntCard, minutes: number, guided: boolean): Promise<boolean> => {
    if (busyRef.current) return false;
    const cardId = card.id ?? '';
    const cardName = huntCardName(card);
    const running = huntRef.current;
    if (running) {
      // Replacing a session discards its time, on the same card too: ask, then tell the service.
      const confirmed = await dialogs.showConfirm(
        `Já há uma Sessão de foco em curso. Deseja descartar (perdendo ${elapsedNow()}min decorridos) e iniciar nova?`,
        { confirmLabel: 'Descartar e iniciar' },
      );
      if (!confirmed || busyRef.current) return false;
    }
    setBusy(true);
    try {
      const replaced = huntRef.current;
      if (replaced) {
        // Awaited so that a restart on the same card reaches the service after the abort.
        await api
          .abortHunt({
            cardId: replaced.cardId,
            cardName: replaced.cardName,
            plannedMinutes: replaced.plannedMinutes,
            elapsedMinutes: elapsedNow(),
          })
          .catch(() => {});
      }
      try {
        await api.startHunt(cardId, minutes);
      } catch (error) {
        // The discarded session was aborted with the service; it does not come back.
        if (replaced && sameHunt(huntRef.current, replaced)) setHunt(null);
        await dialogs.showAlert(`Falha ao iniciar Sessão de foco: ${errorMessage(error)}`);
        return false;
      }
      const session: FocusSession = {
        cardId,
        cardName,
        plannedMinutes: minutes,
        startedAt: clock(),
        url: firstLink(card.desc),
      };
      setHunt(session);
      setPicker({ open: false });
      if (guided) {
        storeKickoff(session);
        navigate(ASSISTANT_PAGE);
      } else {
        toast.show(`⚔ Sessão de foco de ${minutes}min iniciada: o cronômetro corre no topo.`);
      }
      return true;
    } finally {
      setBusy(false);
    }
  };

  const seal = async (): Promise<void> => {
    const sealing = huntRef.current;
    if (!sealing || busyRef.current) return;
    const elapsed = elapsedNow();
    const { logged, forgotten } = sealMinutes(elapsed);
    if (forgotten) {
      const confirmed = await dialogs.showConfirm(
        `Sessão de foco esteve aberta por ${Math.floor(elapsed / 60)}h ${elapsed % 60}min: provavelmente esquecida. Vou registrar 4h (máximo razoável). Continuar?`,
        { confirmLabel: 'Registrar 4h' },
      );
      // Declined, or the session ended or changed meanwhile.
      if (!confirmed || busyRef.current || !sameHunt(huntRef.current, sealing)) return;
    }
    setBusy(true);
    try {
      try {
        await api.completeHunt(sealing.cardId, logged);
      } catch (error) {
        // The session keeps running so that the seal can be tried again.
        await dialogs.showAlert(`Falha ao registrar o tempo da sessão: ${errorMessage(error)}`);
        return;
      }
      if (sameHunt(huntRef.current, sealing)) setHunt(null);
      setPanelOpen(false);
      const done = await dialogs.showConfirm(
        `Selado: +${logged}min registrados na tarefa. Concluir a tarefa também (mover para Done)?`,
        { confirmLabel: 'Concluir tarefa' },
      );
      if (done) {
        try {
          await api.moveCardToDone(sealing.cardId);
        } catch (error) {
          // The time is already logged; only the move failed.
          await dialogs.showAlert(
            `Tempo registrado (+${logged}min), mas a tarefa não foi movida para Done: ${errorMessage(error)}`,
          );
          return;
        }
      }
      toast.show(
        logged > 0 ? `Sessão de foco encerrada. +${logged}min registrados na tarefa.` : 'Sessão de foco encerrada.',
      );
    } finally {
      setBusy(false);
    }
  };

  const abort = async (): Promise<void> => {
    const aborting = huntRef.current;
    if (!aborting || busyRef.current) return;
    const confirmed = await dialogs.showConfirm(`Cancelar sessão de foco e descartar ${elapsedNow()}min decorridos?`, {
      destructive: true,
      confirmLabel: 'Cancelar',
    });
    if (!confirmed || busyRef.current || !sameHunt(huntRef.current, aborting)) return;
    // Not awaited: the time is discarded whatever the service answers.
    api
      .abortHunt({
        cardId: aborting.cardId,
        cardName: aborting.cardName,
        plannedMinutes: aborting.plannedMinutes,
        elapsedMinutes: elapsedNow(),
      })
      .catch(() => {});
    setHunt(null);
    setPanelOpen(false);
    toast.show('Sessão de foco abortada: o tempo decorrido foi descartado.');
  };

  const studyWithMaster = () => {
    const current = huntRef.current;
    if (!current) return;
    storeKickoff(current);
    setPanelOpen(false);
    navigate(ASSISTANT_PAGE);
  };

  // The focus window's actions and the back signal reach the latest operations.
  const latest = useRef({ seal, abort, openPanel, picker, panelOpen });
  latest.current = { seal, abort, openPanel, picker, panelOpen };

  useEffect(
    () =>
      host.onFocusWidgetAction((action) => {
        if (action === 'open') latest.current.openPanel();
        else if (action === 'seal') void latest.current.seal();
        else if (action === 'abort') void latest.current.abort();
      }),
    [host],
  );

  useEffect(() => {
    const onBack = (event: Event) => {
      if (event.defaultPrevented) return;
      if (latest.current.panelOpen) setPanelOpen(false);
      else if (latest.current.picker.open) setPicker({ open: false });
      else return;
      event.preventDefault();
    };
    window.addEventListener(NATIVE_BACK, onBack);
    return () => window.removeEventListener(NATIVE_BACK, onBack);
  }, []);

  const times = focusTimes(hunt, now);
  const elapsedMinutes = Math.floor(times.elapsedSeconds / 60);
  return {
    hunt,
    now,
    elapsedSeconds: times.elapsedSeconds,
    elapsedMinutes,
    remainingSeconds: times.remainingSeconds,
    expired: times.expired,
    busy,
    picker,
    pickerOpen: picker.open,
    panelOpen: panelOpen && hunt !== null,
    openPicker,
    chooseCard,
    closePicker,
    openPanel,
    closePanel,
    start,
    seal,
    abort,
    studyWithMaster,
  };
}
