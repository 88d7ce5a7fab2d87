import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FOCUS_SESSION_KEY, type FocusSession } from '../../core/host';
import { ToastProvider } from '../../core/services';
import { createAppStorage, createMemoryStorage, type AppStorage } from '../../core/storage';
import type { HuntCard } from '../game-types';
import type { HuntsApi } from './hunts-api';
import { FocusChip } from './focus-chip';
import { HuntProvider, useHunts, type HuntServices } from './hunt-provider';
import type { HuntHost } from './use-hunt-controller';

const START = Date.parse('2026-12-18T09:00:00-03:00');
const MINUTE = 60_000;

interface Fixture {
  api: { [K in keyof HuntsApi]: ReturnType<typeof vi.fn> };
  host: HuntHost & { alerts: (FocusSession | null)[]; windows: boolean[]; emit(action: string): void };
  storage: AppStorage;
  clock: () => number;
  setNow(at: number): void;
}

function fixture(): Fixture {
  let now = START;
  const listeners = new Set<(action: string) => void>();
  const alerts: (FocusSession | null)[] = [];
  const windows: boolean[] = [];
  const memory = createMemoryStorage();
  return {
    api: {
      getActiveHuntCards: vi.fn(async () => ({ to_do: [], doing: [] })),
      startHunt: vi.fn(async () => {}),
      completeHunt: vi.fn(async () => {}),
      abortHunt: vi.fn(async () => {}),
      moveCardToDone: vi.fn(async () => {}),
    },
    host: {
      alerts,
      windows,
      scheduleFocusAlert: async (session) => void alerts.push(session),
      showFocusWindow: async (active) => void windows.push(active),
      onFocusWidgetAction(handler) {
        listeners.add(handler);
        return () => listeners.delete(handler);
      },
      emit: (action) => listeners.forEach((listener) => listener(action)),
    },
    storage: createAppStorage(() => memory),
    clock: () => now,
    setNow: (at) => {
      now = at;
    },
  };
}

/** Exposes the controller's operations to the test as buttons. */
function Probe({ card }: { card?: HuntCard }) {
  const hunts = useHunts();
  return (
    <div>
      <output aria-label="sessão">{hunts.hunt ? hunts.hunt.cardId : 'nenhuma'}</output>
      <button type="button" onClick={() => void hunts.seal()}>
        selar
      </button>
      <button type="button" onClick={() => void hunts.abort()}>
        abortar
      </button>
      <button type="button" onClick={() => card && void hunts.start(card, 10, false)}>
        iniciar
      </button>
      <button type="button" onClick={() => card && void hunts.start(card, 15, true)}>
        iniciar guiado
      </button>
    </div>
  );
}

function mount(f: Fixture, card?: HuntCard, chip = false, navigate = vi.fn()) {
  const services: HuntServices = {
    api: f.api as unknown as HuntsApi,
    storage: f.storage,
    host: f.host,
    clock: f.clock,
    navigate,
  };
  return render(
    <ToastProvider>
      <HuntProvider services={services}>
        {chip ? <FocusChip /> : null}
        <Probe card={card} />
      </HuntProvider>
    </ToastProvider>,
  );
}

const session = (cardId: string, fields: Partial<FocusSession> = {}): FocusSession => ({
  cardId,
  cardName: `(3) Tarefa ${cardId} [25min]`,
  plannedMinutes: 20,
  startedAt: START,
  url: '',
  ...fields,
});

const stored = (f: Fixture) => f.storage.get(FOCUS_SESSION_KEY);
const dialog = () => screen.findByRole('alertdialog');
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
async function answer(name: string) {
  fireEvent.click(within(await dialog()).getByRole('button', { name }));
}

describe('focus session controller', () => {
  let f: Fixture;
  beforeEach(() => {
    f = fixture();
  });
  afterEach(() => vi.restoreAllMocks());

  describe('seal', () => {
    it('asks about a session forgotten for 5 h 10 min and logs 240 minutes once confirmed', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + (5 * 60 + 10) * MINUTE + 30_000);
      mount(f);
      press('selar');
      expect(
        within(await dialog()).getByText(/^Sessão de foco esteve aberta por 5h 10min: provavelmente esquecida\./),
      ).toBeTruthy();
      expect(f.api.completeHunt).not.toHaveBeenCalled();
      await answer('Registrar 4h');
      await waitFor(() => expect(f.api.completeHunt).toHaveBeenCalledWith('a', 240));
      expect(within(await dialog()).getByText(/^Selado: \+240min registrados na tarefa\./)).toBeTruthy();
      expect(stored(f)).toBeNull();
    });

    it('keeps a forgotten session running when the question is declined', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + 300 * MINUTE);
      mount(f);
      press('selar');
      await answer('Cancelar');
      await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
      expect(f.api.completeHunt).not.toHaveBeenCalled();
      expect(screen.getByLabelText('sessão').textContent).toBe('a');
    });

    it.each([
      [
        'exactly 240 minutes logs 240 without asking',
        240 * MINUTE + 59_000,
        240,
        'Sessão de foco encerrada. +240min registrados na tarefa.',
      ],
      [
        '21 min 5 s past a 20-minute plan logs 21',
        21 * MINUTE + 5_000,
        21,
        'Sessão de foco encerrada. +21min registrados na tarefa.',
      ],
      ['0 minutes logs 0', 59_000, 0, 'Sessão de foco encerrada.'],
    ])('%s', async (_case, elapsed, logged, toast) => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + elapsed);
      mount(f);
      press('selar');
      // The first question is whether to move the card, so nothing was asked before the request.
      await waitFor(() => expect(f.api.completeHunt).toHaveBeenCalledWith('a', logged));
      expect(
        within(await dialog()).getByText(
          `Selado: +${logged}min registrados na tarefa. Concluir a tarefa também (mover para Done)?`,
        ),
      ).toBeTruthy();
      await answer('Cancelar');
      expect(await screen.findByText(toast)).toBeTruthy();
      expect(f.api.moveCardToDone).not.toHaveBeenCalled();
      expect(f.host.windows.at(-1)).toBe(false);
      expect(f.host.alerts.at(-1)).toBeNull();
    });

    it('keeps the session when the service refuses the time, so it can be sealed again', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + 12 * MINUTE);
      f.api.completeHunt.mockRejectedValueOnce(new Error('Serviço fora do ar'));
      mount(f);
      press('selar');
      expect(within(await dialog()).getByText('Falha ao registrar o tempo da sessão: Serviço fora do ar')).toBeTruthy();
      expect(JSON.parse(stored(f) ?? 'null')).toEqual(session('a'));
      await answer('OK');
      press('selar');
      await waitFor(() => expect(f.api.completeHunt).toHaveBeenCalledTimes(2));
    });

    it('says the time was saved when only the move to Done fails', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + 12 * MINUTE);
      f.api.moveCardToDone.mockRejectedValueOnce(new Error('Tarefa não encontrada.'));
      mount(f);
      press('selar');
      await answer('Concluir tarefa');
      const alert = await screen.findByText(/mas a tarefa não foi movida para Done/);
      expect(alert.textContent).toBe(
        'Tempo registrado (+12min), mas a tarefa não foi movida para Done: Tarefa não encontrada.',
      );
      expect(f.api.moveCardToDone).toHaveBeenCalledWith('a');
      expect(stored(f)).toBeNull();
    });

    it('logs the time once when the focus window asks again while the first seal is in flight', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + 12 * MINUTE);
      let finish: () => void = () => {};
      f.api.completeHunt.mockImplementationOnce(() => new Promise<void>((resolve) => (finish = resolve)));
      mount(f);
      act(() => f.host.emit('seal'));
      await waitFor(() => expect(f.api.completeHunt).toHaveBeenCalledTimes(1));
      act(() => {
        f.host.emit('seal');
        f.host.emit('abort');
      });
      press('selar');
      await act(async () => finish());
      await dialog();
      expect(f.api.completeHunt).toHaveBeenCalledTimes(1);
      expect(f.api.abortHunt).not.toHaveBeenCalled();
    });
  });

  describe('start', () => {
    const cardB: HuntCard = { id: 'b', name: '(5) Outra tarefa', desc: 'Ler (https://example.com/b) antes' };

    it('names the 7 minutes of the running session and leaves it untouched when declined', async () => {
      const running = session('a');
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(running));
      f.setNow(START + 7 * MINUTE + 20_000);
      mount(f, cardB);
      press('iniciar');
      expect(
        within(await dialog()).getByText(
          'Já há uma Sessão de foco em curso. Deseja descartar (perdendo 7min decorridos) e iniciar nova?',
        ),
      ).toBeTruthy();
      await answer('Cancelar');
      await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
      expect(JSON.parse(stored(f) ?? 'null')).toEqual(running);
      expect(f.api.startHunt).not.toHaveBeenCalled();
      expect(f.api.abortHunt).not.toHaveBeenCalled();
    });

    it.each([
      ['another card', cardB],
      ['the same card', { id: 'a', name: '(3) Tarefa a' }],
    ])('discarding for %s tells the service before starting anew', async (_case, card) => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + 7 * MINUTE);
      const order: string[] = [];
      f.api.abortHunt.mockImplementation(async () => void order.push('abort'));
      f.api.startHunt.mockImplementation(async () => void order.push('start'));
      mount(f, card);
      press('iniciar');
      await answer('Descartar e iniciar');
      await waitFor(() => expect(JSON.parse(stored(f) ?? 'null')?.startedAt).toBe(START + 7 * MINUTE));
      expect(order).toEqual(['abort', 'start']);
      expect(f.api.abortHunt).toHaveBeenCalledWith({
        cardId: 'a',
        cardName: '(3) Tarefa a [25min]',
        plannedMinutes: 20,
        elapsedMinutes: 7,
      });
      expect(f.api.startHunt).toHaveBeenCalledWith(card.id, 10);
    });

    it('writes the record with the first link of the description and arms the host', async () => {
      mount(f, cardB);
      const before = f.host.windows.length;
      press('iniciar');
      expect(await screen.findByText('⚔ Sessão de foco de 10min iniciada: o cronômetro corre no topo.')).toBeTruthy();
      const record = {
        cardId: 'b',
        cardName: '(5) Outra tarefa',
        plannedMinutes: 10,
        startedAt: START,
        url: 'https://example.com/b',
      };
      expect(JSON.parse(stored(f) ?? 'null')).toEqual(record);
      await waitFor(() => expect(f.host.windows.slice(before)).toEqual([true]));
      expect(f.host.alerts.at(-1)).toEqual(record);
    });

    it('guided: hands the card to the assistant page through the kick-off record, without a toast', async () => {
      const navigate = vi.fn();
      mount(f, cardB, false, navigate);
      press('iniciar guiado');
      await waitFor(() => expect(navigate).toHaveBeenCalledWith('architect'));
      expect(JSON.parse(f.storage.get('arquiteto_hunt_kickoff_v1') ?? 'null')).toEqual({
        cardId: 'b',
        cardName: '(5) Outra tarefa',
        minutes: 15,
        url: 'https://example.com/b',
      });
      expect(JSON.parse(stored(f) ?? 'null')).toMatchObject({ cardId: 'b', plannedMinutes: 15 });
      expect(screen.queryByText(/iniciada: o cronômetro corre no topo/)).toBeNull();
    });

    it('writes no record and calls no host command when the service refuses', async () => {
      f.api.startHunt.mockRejectedValueOnce(new Error('Energia insuficiente.'));
      mount(f, cardB);
      await waitFor(() => expect(f.host.windows.length).toBeGreaterThan(0));
      const calls = [f.host.windows.length, f.host.alerts.length];
      press('iniciar');
      expect(within(await dialog()).getByText('Falha ao iniciar Sessão de foco: Energia insuficiente.')).toBeTruthy();
      expect(stored(f)).toBeNull();
      expect([f.host.windows.length, f.host.alerts.length]).toEqual(calls);
    });
  });

  describe('the chip and the Focus panel', () => {
    it('show the overtime once the planned time has passed: 21 min 5 s into 20 min is +01:05', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + 21 * MINUTE + 5_000);
      mount(f, undefined, true);
      const chip = screen.getByTitle('Sessão de foco em curso: abrir o painel');
      expect(chip.textContent).toBe('FOCOTarefa a+01:05');
      expect(chip.className).toContain('is-expired');
      fireEvent.click(chip);
      const panel = await screen.findByRole('dialog', { name: 'Tarefa a' });
      expect(within(panel).getByText('[ FOCO EXPIRADA ]')).toBeTruthy();
      expect(within(panel).getByText('Plano: 20min · Decorrido: 21min')).toBeTruthy();
      expect(within(panel).getByRole('timer').textContent).toBe('+01:05');
      // native:back closes the innermost hunt dialog and claims the event.
      const back = new Event('native:back', { cancelable: true });
      act(() => void window.dispatchEvent(back));
      expect(back.defaultPrevented).toBe(true);
      expect(screen.queryByRole('dialog')).toBeNull();
    });

    it('shows no chip for a record without a start', () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify({ cardId: 'a', cardName: 'A', plannedMinutes: 20 }));
      mount(f, undefined, true);
      expect(screen.queryByTitle('Sessão de foco em curso: abrir o painel')).toBeNull();
      expect(screen.getByLabelText('sessão').textContent).toBe('nenhuma');
    });
  });

  describe('following the record', () => {
    it('closes the focus window and disarms the alert when another window ends the session', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      mount(f);
      await waitFor(() => expect(f.host.windows.at(-1)).toBe(true));
      f.storage.remove(FOCUS_SESSION_KEY);
      act(() => {
        window.dispatchEvent(new StorageEvent('storage', { key: FOCUS_SESSION_KEY }));
      });
      expect(screen.getByLabelText('sessão').textContent).toBe('nenhuma');
      await waitFor(() => expect(f.host.windows.at(-1)).toBe(false));
      expect(f.host.alerts.at(-1)).toBeNull();
    });

    it('closes the focus window when the shell goes away with the record (sign-out), not when the record stays', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      const kept = mount(f);
      await waitFor(() => expect(f.host.windows.at(-1)).toBe(true));
      kept.unmount();
      expect(f.host.windows.at(-1)).toBe(true);

      const signedOut = mount(f);
      await waitFor(() => expect(f.host.windows.at(-1)).toBe(true));
      f.storage.remove(FOCUS_SESSION_KEY);
      signedOut.unmount();
      expect(f.host.windows.at(-1)).toBe(false);
      expect(f.host.alerts.at(-1)).toBeNull();
    });

    it('aborts on confirmation, telling the service without waiting for it', async () => {
      f.storage.set(FOCUS_SESSION_KEY, JSON.stringify(session('a')));
      f.setNow(START + 3 * MINUTE);
      f.api.abortHunt.mockImplementation(() => new Promise(() => {}));
      mount(f);
      press('abortar');
      expect(within(await dialog()).getByText('Cancelar sessão de foco e descartar 3min decorridos?')).toBeTruthy();
      // The destructive dialog's confirm and dismiss buttons are both "Cancelar"; confirm comes last.
      const [, confirm] = within(await dialog()).getAllByRole('button', { name: 'Cancelar' });
      fireEvent.click(confirm as HTMLElement);
      expect(await screen.findByText('Sessão de foco abortada: o tempo decorrido foi descartado.')).toBeTruthy();
      expect(stored(f)).toBeNull();
    });
  });

  it('refuses to be used outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow('useHunts must be inside HuntProvider');
  });
});
