// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createRepaintScheduler } from './repaint-scheduler';
import { fakeFrames } from './testing';

describe('repaint scheduler', () => {
  it('paints once per frame however often it is asked', () => {
    const frames = fakeFrames();
    let paints = 0;
    const scheduler = createRepaintScheduler(() => (paints += 1), frames.clock);
    scheduler.schedule();
    scheduler.schedule();
    scheduler.schedule();
    expect(paints).toBe(0);
    frames.frame();
    expect(paints).toBe(1);
    frames.frame();
    expect(paints).toBe(1);
    scheduler.schedule();
    frames.frame();
    expect(paints).toBe(2);
  });

  it('paints now in place of a pending frame, and cancel drops it', () => {
    const frames = fakeFrames();
    let paints = 0;
    const scheduler = createRepaintScheduler(() => (paints += 1), frames.clock);
    scheduler.schedule();
    scheduler.paintNow();
    expect([paints, frames.pending()]).toEqual([1, 0]);
    scheduler.schedule();
    scheduler.cancel();
    frames.frame();
    expect(paints).toBe(1);
    scheduler.schedule();
    expect(frames.pending()).toBe(1);
  });
});
