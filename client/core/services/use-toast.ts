import { useCallback, useEffect, useRef, useState } from 'react';

export const TOAST_MS = 6000;

export interface ToastSlot {
  /** The text shown now, or null. */
  text: string | null;
  /** Shows `text` for `ms`, replacing the toast shown. */
  show(text: string): void;
  close(): void;
}

/** A page's one toast: a newer toast replaces the shown one and restarts its time. */
export function useToast(ms: number = TOAST_MS): ToastSlot {
  const [shown, setShown] = useState<{ text: string; id: number } | null>(null);
  const sequence = useRef(0);

  const show = useCallback((text: string) => {
    sequence.current += 1;
    setShown({ text, id: sequence.current });
  }, []);
  const close = useCallback(() => setShown(null), []);

  useEffect(() => {
    if (!shown) return undefined;
    const timer = setTimeout(() => setShown((current) => (current?.id === shown.id ? null : current)), ms);
    return () => clearTimeout(timer);
  }, [shown, ms]);

  return { text: shown?.text ?? null, show, close };
}
