import { createContext, lazy, Suspense, useContext, type ReactNode } from 'react';
import { go } from '../../core/shell';
import { DialogBox, useDialogService, useToast } from '../../core/services';
import { appStorage, type AppStorage } from '../../core/storage';
import type { HuntCard } from '../game-types';
import { huntsApi, type HuntsApi } from './hunts-api';
import { desktopHost, useHuntController, type HuntHost, type Hunts } from './use-hunt-controller';
import { focusTimes } from '../../core/host';
import './hunts.css';

// Drawn only once opened, so the signed-in shell does not load them up front.
const HuntStartDialog = lazy(() => import('./hunt-start-dialog').then((m) => ({ default: m.HuntStartDialog })));
const FocusPanel = lazy(() => import('./focus-panel').then((m) => ({ default: m.FocusPanel })));

/** Opens the start dialog, on a card or (without one) on the card list. */
export type OpenFocusPicker = (card?: HuntCard) => void;

const HuntsContext = createContext<Hunts | null>(null);
// Its own context: the opener never changes, so pages that only open the
// dialog do not draw again with every tick of the clock.
const PickerContext = createContext<OpenFocusPicker | null>(null);

export interface HuntServices {
  api?: HuntsApi;
  storage?: AppStorage;
  host?: HuntHost;
  clock?: () => number;
  navigate?: (page: string) => void;
}

const showPage = (page: string) => go(page);

/** The focus session controller around the signed-in shell: a session survives page changes. */
export function HuntProvider({ children, services = {} }: { children: ReactNode; services?: HuntServices }) {
  const { api = huntsApi, storage = appStorage, host = desktopHost, clock = Date.now, navigate = showPage } = services;
  const dialogs = useDialogService();
  const toast = useToast();
  const hunts = useHuntController({ api, storage, host, dialogs, toast, navigate, clock });
  const { picker, hunt } = hunts;

  return (
    <PickerContext.Provider value={hunts.openPicker}>
      <HuntsContext.Provider value={hunts}>
        {children}
        <Suspense fallback={null}>
          {picker.open ? (
            <HuntStartDialog
              card={picker.card}
              openedWithCard={picker.openedWithCard}
              busy={hunts.busy}
              api={api}
              storage={storage}
              clock={clock}
              onChoose={hunts.chooseCard}
              onStart={(card, minutes, guided) => void hunts.start(card, minutes, guided)}
              onClose={hunts.closePicker}
            />
          ) : null}
          {hunts.panelOpen && hunt ? (
            <FocusPanel
              hunt={hunt}
              elapsedMinutes={hunts.elapsedMinutes}
              display={focusTimes(hunt, hunts.now).clock}
              expired={hunts.expired}
              busy={hunts.busy}
              onSeal={() => void hunts.seal()}
              onStudy={hunts.studyWithMaster}
              onAbort={() => void hunts.abort()}
              onClose={hunts.closePanel}
            />
          ) : null}
        </Suspense>
        <DialogBox service={dialogs} />
      </HuntsContext.Provider>
    </PickerContext.Provider>
  );
}

/** The running focus session and its operations; only inside `HuntProvider`. */
export function useHunts(): Hunts {
  const hunts = useContext(HuntsContext);
  if (!hunts) throw new Error('useHunts must be inside HuntProvider');
  return hunts;
}

/** The start dialog's opener; null outside `HuntProvider`, where pages hide their focus buttons. */
export function useFocusPicker(): OpenFocusPicker | null {
  return useContext(PickerContext);
}
