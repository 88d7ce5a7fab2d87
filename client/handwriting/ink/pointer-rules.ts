// Which pointer may draw: input modes, palm rejection by contact size, and one pointer at
// a time. A pure step function; the surface carries out the steps it returns.
import type { InkPointerType } from './handwriting-ink';

export type InputMode = 'auto' | 'pen' | 'touch';

/** A contact this wide or tall, in CSS pixels, is a resting hand rather than a finger. */
export const PALM_SIZE = 28;

/** One pointer as the rules see it; width and height are 0 (or NaN) when not reported. */
export interface InkContact {
  readonly id: number;
  readonly type: InkPointerType;
  readonly width: number;
  readonly height: number;
}

export interface PointerRulesState {
  readonly mode: InputMode;
  /** A pen has touched the surface since the overlay opened. */
  readonly penSeen: boolean;
  /** The pointer drawing the active stroke. */
  readonly active: { readonly id: number; readonly type: InkPointerType } | null;
  /** Contacts whose stroke a pen took over: they draw again only after lifting. */
  readonly displaced: readonly number[];
}

export const INITIAL_POINTER_RULES: PointerRulesState = { mode: 'auto', penSeen: false, active: null, displaced: [] };

export type PointerInput =
  | { readonly type: 'down'; readonly contact: InkContact; readonly activeLostCapture: boolean }
  | { readonly type: 'move'; readonly contact: InkContact; readonly pressed: boolean }
  /** up: the contact ended; cancel: the platform took it over; lost: its capture went away. */
  | { readonly type: 'up' | 'cancel' | 'lost'; readonly id: number };

/**
 * What the surface does, in order:
 * finish — end the active stroke as on cancel, without new samples;
 * discard — remove the active stroke entirely;
 * start — begin a stroke with this pointer and capture it;
 * append — add the event's samples to the active stroke;
 * end — add the final samples and finish the active stroke.
 */
export type InkStep = 'finish' | 'discard' | 'start' | 'append' | 'end';

export interface PointerOutcome {
  readonly state: PointerRulesState;
  readonly steps: readonly InkStep[];
}

export function isPalm(contact: Pick<InkContact, 'width' | 'height'>): boolean {
  return contact.width >= PALM_SIZE || contact.height >= PALM_SIZE;
}

/** Pen mode takes pens only, touch mode everything, auto mode everything until a pen shows up and then no palms. */
export function acceptsPointer(mode: InputMode, penSeen: boolean, contact: InkContact): boolean {
  if (contact.type === 'pen') return true;
  if (mode === 'pen') return false;
  if (mode === 'touch') return true;
  return !penSeen || !isPalm(contact);
}

function beginWith(state: PointerRulesState, contact: InkContact, activeLostCapture: boolean): PointerOutcome {
  const steps: InkStep[] = [];
  let active = state.active;
  const stale =
    active !== null &&
    (active.id === contact.id || activeLostCapture || (contact.type === 'pen' && active.type === 'pen'));
  if (stale) {
    steps.push('finish');
    active = null;
  }
  const penSeen = state.penSeen || contact.type === 'pen';
  // A new contact under a displaced pointer's id is a fresh touch.
  let displaced = state.displaced.filter((id) => id !== contact.id);
  const refused = { ...state, penSeen, active, displaced };
  if (!acceptsPointer(state.mode, penSeen, contact)) return { state: refused, steps };
  if (active !== null) {
    // One pointer draws at a time, except that a pen takes over from a finger in auto mode.
    const penTakesOver = state.mode === 'auto' && contact.type === 'pen' && active.type !== 'pen';
    if (!penTakesOver) return { state: refused, steps };
    steps.push('discard');
    displaced = [...displaced, active.id];
  }
  steps.push('start');
  return { state: { ...state, penSeen, displaced, active: { id: contact.id, type: contact.type } }, steps };
}

export function nextPointer(state: PointerRulesState, input: PointerInput): PointerOutcome {
  switch (input.type) {
    case 'down':
      return beginWith(state, input.contact, input.activeLostCapture);
    case 'move':
      if (state.active === null) {
        const starts = input.pressed && !state.displaced.includes(input.contact.id);
        return starts ? beginWith(state, input.contact, false) : { state, steps: [] };
      }
      return { state, steps: state.active.id === input.contact.id ? ['append'] : [] };
    case 'up':
    case 'cancel':
    case 'lost': {
      // A lost capture does not end the contact: a displaced pointer stays displaced.
      const displaced = input.type === 'lost' ? state.displaced : state.displaced.filter((id) => id !== input.id);
      const lifted = displaced.length === state.displaced.length ? state : { ...state, displaced };
      if (state.active?.id !== input.id) return { state: lifted, steps: [] };
      return { state: { ...lifted, active: null }, steps: [input.type === 'up' ? 'end' : 'finish'] };
    }
  }
}

/** A new mode applies from the next contact; the stroke being drawn goes on. */
export function withMode(state: PointerRulesState, mode: InputMode): PointerRulesState {
  return state.mode === mode ? state : { ...state, mode };
}
