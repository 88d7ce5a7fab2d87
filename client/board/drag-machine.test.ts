import { describe, expect, it } from 'vitest';
import {
  autoScrollDelta,
  clickSuppressed,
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
const up = (at = 1000, pointerId = 1): DragEvent => ({ type: 'up', pointerId, at });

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
    const { state, effects } = run([press(), move(106, 100, 'To Do'), move(300, 120, 'Doing'), up(1000)]);
    expect(kinds(effects)).toEqual(['capture', 'start', 'follow', 'drop']);
    expect(effects.at(-1)).toEqual({ type: 'drop', cardId: 'c1', from: 'To Do', to: 'Doing' });
    expect(state.phase.kind).toBe('idle');
    expect(clickSuppressed(state, 1349)).toBe(true);
    expect(clickSuppressed(state, 1350)).toBe(false);
  });

  it.each<[string, DragEvent[]]>([
    ['a 5 px move and release is a click', [press(), move(103, 104), up()]],
    ['a drop on its own column', [press(), move(120, 100, 'To Do'), move(130, 140, 'To Do'), up()]],
    ['a drop outside any column', [press(), move(120, 100, null), up()]],
    ['Escape, blur or pointer cancel', [press(), move(200, 100, 'Doing'), { type: 'cancel', at: 1000 }, up()]],
    ['a cancelled press', [press(), { type: 'cancel', at: 1000 }, move(200, 100, 'Doing'), up()]],
    ['another pointer releasing', [press(), move(200, 100, 'Doing'), up(1000, 2)]],
  ])('sends nothing: %s', (_case, events) => {
    const { effects } = run(events);
    expect(effects.some((effect) => effect.type === 'drop')).toBe(false);
  });

  it('a 5 px move stays a press, so its click is not suppressed', () => {
    const { state, effects } = run([press(), move(103, 104), up(1000)]);
    expect(kinds(effects)).toEqual(['capture', 'end']);
    expect(clickSuppressed(state, 1000)).toBe(false);
  });

  it('a cancelled drag suppresses the click that follows; a cancelled press does not', () => {
    expect(clickSuppressed(run([press(), move(120, 100), { type: 'cancel', at: 500 }]).state, 600)).toBe(true);
    expect(clickSuppressed(run([press(), { type: 'cancel', at: 500 }]).state, 600)).toBe(false);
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
