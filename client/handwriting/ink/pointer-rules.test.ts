// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { InkPointerType } from './handwriting-ink';
import {
  acceptsPointer,
  INITIAL_POINTER_RULES,
  nextPointer,
  withMode,
  type InkContact,
  type InputMode,
  type PointerInput,
} from './pointer-rules';

const contact = (id: number, type: InkPointerType, size = 10): InkContact => ({ id, type, width: size, height: size });

describe('acceptsPointer', () => {
  // mode, pointer, pen seen before, accepted when small, accepted when palm-sized (28)
  it.each([
    ['auto', 'pen', false, true, true],
    ['auto', 'pen', true, true, true],
    ['auto', 'touch', false, true, true],
    ['auto', 'touch', true, true, false],
    ['auto', 'mouse', false, true, true],
    ['auto', 'mouse', true, true, false],
    ['pen', 'pen', false, true, true],
    ['pen', 'pen', true, true, true],
    ['pen', 'touch', false, false, false],
    ['pen', 'touch', true, false, false],
    ['pen', 'mouse', false, false, false],
    ['pen', 'mouse', true, false, false],
    ['touch', 'pen', false, true, true],
    ['touch', 'pen', true, true, true],
    ['touch', 'touch', false, true, true],
    ['touch', 'touch', true, true, true],
    ['touch', 'mouse', false, true, true],
    ['touch', 'mouse', true, true, true],
  ] as const)('%s mode, %s, pen seen %s: small %s, palm %s', (mode, type, penSeen, small, palm) => {
    expect(acceptsPointer(mode, penSeen, contact(1, type, 27.9))).toBe(small);
    expect(acceptsPointer(mode, penSeen, contact(1, type, 28))).toBe(palm);
  });

  it.each([
    ['only its width', { width: 40, height: 3 }, false],
    ['only its height', { width: 3, height: 28 }, false],
    ['no reported size', { width: Number.NaN, height: Number.NaN }, true],
    ['a zero size', { width: 0, height: 0 }, true],
  ])('after a pen, a touch palm-sized in %s is judged by it', (_, size, accepted) => {
    expect(acceptsPointer('auto', true, { id: 1, type: 'touch', ...size })).toBe(accepted);
  });
});

const down = (c: InkContact, activeLostCapture = false): PointerInput => ({
  type: 'down',
  contact: c,
  activeLostCapture,
});
const move = (c: InkContact, pressed = true): PointerInput => ({ type: 'move', contact: c, pressed });
const up = (c: InkContact): PointerInput => ({ type: 'up', id: c.id });
const cancel = (c: InkContact): PointerInput => ({ type: 'cancel', id: c.id });
const lost = (c: InkContact): PointerInput => ({ type: 'lost', id: c.id });

const FINGER = contact(1, 'touch');
const PEN = contact(2, 'pen');
const PALM = contact(3, 'touch', 60);
const FINGER_2 = contact(4, 'touch');
const MOUSE = contact(5, 'mouse');
const PEN_2 = contact(6, 'pen');

/** Runs the inputs from a fresh overlay in the given mode; the steps taken for each, space-separated. */
function run(mode: InputMode, inputs: PointerInput[]): string[] {
  let state = withMode(INITIAL_POINTER_RULES, mode);
  return inputs.map((input) => {
    const outcome = nextPointer(state, input);
    state = outcome.state;
    return outcome.steps.join(' ');
  });
}

type Script = [PointerInput, string][];

describe('nextPointer', () => {
  it.each<[string, InputMode, Script]>([
    [
      'auto: a pen arriving mid-stroke removes the finger stroke; then palms are ignored and small fingers draw',
      'auto',
      [
        [down(FINGER), 'start'],
        [move(FINGER), 'append'],
        [down(PEN), 'discard start'],
        [move(FINGER), ''],
        [move(PEN), 'append'],
        [up(FINGER), ''],
        [up(PEN), 'end'],
        [down(PALM), ''],
        [move(PALM), ''],
        [down(FINGER_2), 'start'],
        [up(FINGER_2), 'end'],
      ],
    ],
    [
      'auto: the finger a pen displaced draws nothing more until it lifts and touches again',
      'auto',
      [
        [down(FINGER), 'start'],
        [down(PEN), 'discard start'],
        [lost(FINGER), ''],
        [up(PEN), 'end'],
        [move(FINGER), ''],
        [up(FINGER), ''],
        [move(FINGER), 'start'],
        [up(FINGER), 'end'],
        [down(FINGER), 'start'],
      ],
    ],
    [
      'auto: a palm draws while no pen has been seen',
      'auto',
      [
        [down(PALM), 'start'],
        [move(PALM), 'append'],
        [up(PALM), 'end'],
      ],
    ],
    [
      'auto: a finger arriving while the pen draws is ignored',
      'auto',
      [
        [down(PEN), 'start'],
        [down(FINGER), ''],
        [move(FINGER), ''],
        [up(FINGER), ''],
        [move(PEN), 'append'],
        [up(PEN), 'end'],
      ],
    ],
    [
      'pen only: fingers and the mouse never draw, even pressed and moving',
      'pen',
      [
        [down(FINGER), ''],
        [move(FINGER), ''],
        [down(MOUSE), ''],
        [move(MOUSE), ''],
        [up(FINGER), ''],
        [down(PEN), 'start'],
        [up(PEN), 'end'],
      ],
    ],
    [
      'touch: a pen does not take over from a finger, and fingers draw after the pen',
      'touch',
      [
        [down(FINGER), 'start'],
        [down(PEN), ''],
        [up(FINGER), 'end'],
        [down(PEN), 'start'],
        [up(PEN), 'end'],
        [down(PALM), 'start'],
        [up(PALM), 'end'],
      ],
    ],
    [
      'one pointer at a time: a second finger or the mouse waits',
      'touch',
      [
        [down(FINGER), 'start'],
        [down(FINGER_2), ''],
        [move(FINGER_2), ''],
        [down(MOUSE), ''],
        [up(FINGER_2), ''],
        [cancel(FINGER_2), ''],
        [up(FINGER), 'end'],
      ],
    ],
    [
      'a second down from the drawing pointer finishes its stroke and starts another',
      'auto',
      [
        [down(MOUSE), 'start'],
        [down(MOUSE), 'finish start'],
        [up(MOUSE), 'end'],
      ],
    ],
    [
      'a new pen while a pen draws finishes the first',
      'auto',
      [
        [down(PEN), 'start'],
        [down(PEN_2), 'finish start'],
        [move(PEN), ''],
        [move(PEN_2), 'append'],
      ],
    ],
    [
      'a drawing pointer that lost its capture is finished when another comes down',
      'auto',
      [
        [down(FINGER), 'start'],
        [down(FINGER_2, true), 'finish start'],
        [move(FINGER), ''],
      ],
    ],
    [
      'a lost capture finishes the stroke even when the newcomer is refused; the pen, still pressed, starts anew',
      'pen',
      [
        [down(PEN), 'start'],
        [down(FINGER, true), 'finish'],
        [move(FINGER), ''],
        [move(PEN), 'start'],
      ],
    ],
    [
      'a pressed move without an active stroke starts one; a hovering one does not',
      'auto',
      [
        [move(MOUSE, false), ''],
        [move(MOUSE), 'start'],
        [move(MOUSE), 'append'],
        [up(MOUSE), 'end'],
        [move(PEN, false), ''],
        [move(PEN), 'start'],
        [move(PALM), ''],
      ],
    ],
    [
      'cancel and a lost capture finish without samples; a later up is ignored',
      'auto',
      [
        [down(PEN), 'start'],
        [cancel(PEN), 'finish'],
        [up(PEN), ''],
        [move(PEN, false), ''],
        [down(MOUSE), 'start'],
        [lost(MOUSE), 'finish'],
        [up(MOUSE), ''],
      ],
    ],
  ])('%s', (_, mode, script) => {
    expect(
      run(
        mode,
        script.map(([input]) => input),
      ),
    ).toEqual(script.map(([, steps]) => steps));
  });

  it('remembers the pen for the rest of the opening, even when pen mode refused nothing', () => {
    let state = withMode(INITIAL_POINTER_RULES, 'pen');
    state = nextPointer(state, down(PEN)).state;
    state = nextPointer(state, up(PEN)).state;
    state = withMode(state, 'auto');
    expect(state.penSeen).toBe(true);
    expect(nextPointer(state, down(PALM)).steps).toEqual([]);
    expect(nextPointer(state, down(FINGER)).steps).toEqual(['start']);
  });

  it('lets the stroke being drawn go on when the mode changes under it', () => {
    let state = nextPointer(INITIAL_POINTER_RULES, down(FINGER)).state;
    state = withMode(state, 'pen');
    expect(nextPointer(state, move(FINGER)).steps).toEqual(['append']);
    expect(nextPointer(state, up(FINGER)).steps).toEqual(['end']);
  });
});
