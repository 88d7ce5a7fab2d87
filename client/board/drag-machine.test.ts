import { describe, expect, it } from 'vitest';
import {
  autoScrollDelta,
  dragStep,
  IDLE,
  type DragEffect,
  type DragEvent,
  type PressEvent,
  type DragState,
} from './drag-machine';

const press = (changes: Partial<PressEvent> = {}): PressEvent => ({
  type: 'down',
  cardId: 'c1',
  column: 'To Do',
  pointerId: 1,
  x: 100,
  y: 100,
  button: 0,
  pointerType: 'mouse',
  onGrip: false,
  onControl: false,
  blocked: false,
  ...changes,
});
const move = (x: number, y: number, target: string | null = 'To Do', pointerId = 1): DragEvent => ({
  type: 'move',
  pointerId,
  x,
  y,
  target,
});
const up = (pointerId = 1): DragEvent => ({ type: 'up', pointerId });
const click: DragEvent = { type: 'click', byPointer: true };
const keyClick: DragEvent = { type: 'click', byPointer: false };
const cancel: DragEvent = { type: 'cancel' };

/** Runs the events from idle; gives the last state and every effect. */
function run(events: DragEvent[]): { state: DragState; effects: DragEffect[] } {
  let state = IDLE;
  const effects: DragEffect[] = [];
  for (const event of events) {
    const step = dragStep(state, event);
    state = step.state;
    if (step.effect) effects.push(step.effect);
  }
  return { state, effects };
}

const kinds = (effects: DragEffect[]) => effects.map((effect) => effect.type);

describe('drag state machine', () => {
  it('a press moved 6 px starts a drag; releasing over another column drops the card there', () => {
    const { state, effects } = run([press(), move(106, 100, 'To Do'), move(300, 120, 'Doing'), up()]);
    expect(kinds(effects)).toEqual(['capture', 'start', 'follow', 'drop']);
    expect(effects.at(-1)).toEqual({ type: 'drop', cardId: 'c1', from: 'To Do', to: 'Doing' });
    expect(state.phase.kind).toBe('idle');
  });

  it.each<[string, DragEvent[]]>([
    ['a 5 px move and release is a click', [press(), move(103, 104), up()]],
    ['a drop on its own column', [press(), move(120, 100, 'To Do'), move(130, 140, 'To Do'), up()]],
    ['a drop outside any column', [press(), move(120, 100, null), up()]],
    ['Escape, blur or pointer cancel', [press(), move(200, 100, 'Doing'), cancel, up()]],
    ['a cancelled press', [press(), cancel, move(200, 100, 'Doing'), up()]],
    ['another pointer releasing', [press(), move(200, 100, 'Doing'), up(2)]],
  ])('sends nothing: %s', (_case, events) => {
    const { effects } = run(events);
    expect(effects.some((effect) => effect.type === 'drop')).toBe(false);
  });

  const drag = [press(), move(120, 100, 'To Do'), up()];
  it.each<[string, DragEvent[], boolean[]]>([
    ['a 5 px move stays a press: its click counts', [press(), move(103, 104), up(), click], [false]],
    ["a drag's release click is swallowed, and only that one", [...drag, click, click], [true, false]],
    ['a new press right after a drag gets its click', [...drag, { type: 'press' }, press(), up(), click], [false]],
    ['a press elsewhere before any release click', [...drag, { type: 'press' }, click], [false]],
    ['a press that cannot drag still clears the way', [...drag, press({ onControl: true }), click], [false]],
    ['a click made by a key after a drag', [...drag, keyClick, click], [false, true]],
    ['a cancelled drag swallows the release that follows', [press(), move(120, 100), cancel, click], [true]],
    ['a cancelled press does not', [press(), cancel, click], [false]],
    ['two drags in a row, each with its release', [...drag, click, ...drag, click], [true, true]],
  ])('clicks: %s', (_case, events, swallowed) => {
    let state = IDLE;
    const seen: boolean[] = [];
    for (const event of events) {
      const step = dragStep(state, event);
      state = step.state;
      if (event.type === 'click') seen.push(step.effect?.type === 'swallow');
    }
    expect(seen).toEqual(swallowed);
  });

  it.each<[string, Partial<PressEvent>, boolean]>([
    ['mouse on the body', {}, true],
    ['pen on the body', { pointerType: 'pen' }, true],
    ['touch on the body', { pointerType: 'touch' }, false],
    ['touch on the grip', { pointerType: 'touch', onGrip: true }, true],
    ['mouse on another button', { onControl: true }, false],
    ['the secondary button', { button: 2 }, false],
    ['a card in flight', { blocked: true }, false],
    ['a card in flight, from the grip', { blocked: true, onGrip: true }, false],
  ])('a press with %s can drag: %s', (_case, changes, drags) => {
    const { effects } = run([press(changes), move(150, 100, 'Doing'), up()]);
    expect(effects.some((effect) => effect.type === 'drop')).toBe(drags);
  });

  it('one drag at a time: a second press is ignored', () => {
    const { effects } = run([
      press(),
      press({ cardId: 'c2', pointerId: 2 }),
      move(200, 100, 'Doing', 2),
      move(200, 100, 'Done'),
      up(),
    ]);
    expect(effects.at(-1)).toEqual({ type: 'drop', cardId: 'c1', from: 'To Do', to: 'Done' });
  });

  it('auto-scroll retargets under a still pointer', () => {
    const { effects } = run([press(), move(150, 100, 'To Do'), { type: 'retarget', target: 'Doing' }, up()]);
    expect(effects.at(-2)).toEqual({ type: 'follow', x: 150, y: 100, target: 'Doing' });
    expect(effects.at(-1)).toMatchObject({ type: 'drop', to: 'Doing' });
  });

  it.each([
    [10, -14],
    [47, -14],
    [48, 0],
    [400, 0],
    [752, 0],
    [753, 14],
    [799, 14],
  ])('auto-scroll at y=%i in a box from 0 to 800 scrolls %i', (y, delta) => {
    expect(autoScrollDelta(y, 0, 800)).toBe(delta);
  });
});
