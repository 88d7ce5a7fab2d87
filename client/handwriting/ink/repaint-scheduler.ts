// Coalesces repaint requests to at most one per display frame.

/** The display's frame callbacks; tests pass a fake one. */
export interface FrameClock {
  request(callback: () => void): number;
  cancel(handle: number): void;
}

export const browserFrameClock: FrameClock = {
  request: (callback) => requestAnimationFrame(callback),
  cancel: (handle) => cancelAnimationFrame(handle),
};

export interface RepaintScheduler {
  /** Paints on the next frame; more requests before it add nothing. */
  schedule(): void;
  /** Drops a pending frame and paints now. */
  paintNow(): void;
  /** Drops a pending frame. */
  cancel(): void;
}

export function createRepaintScheduler(paint: () => void, clock: FrameClock = browserFrameClock): RepaintScheduler {
  let pending: number | null = null;
  const cancel = () => {
    if (pending !== null) clock.cancel(pending);
    pending = null;
  };
  return {
    schedule() {
      if (pending !== null) return;
      pending = clock.request(() => {
        pending = null;
        paint();
      });
    },
    paintNow() {
      cancel();
      paint();
    },
    cancel,
  };
}
