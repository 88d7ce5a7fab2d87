import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { onStorageWriteFailed } from '../storage';
import { dropNotice, pushNotice, type ToastNotice } from './toast-list';
import { ToastStack } from './toast-stack';

/** Said once per session when the application storage refuses a write for good. */
export const STORAGE_FULL_TEXT =
  'O armazenamento local está cheio: o que mudou agora vale até fechar o app, mas não será lembrado.';

/** How long a toast shows while nobody points at it or focuses it. */
export const TOAST_MS = 6000;

export interface ToastService {
  /** Adds `text` at the bottom of the app's toast stack; it leaves by itself. */
  show(text: string): void;
}

const ToastContext = createContext<ToastService | null>(null);

/** The app's one toast stack: every feature's toasts go into it (see `useToast`). */
export function ToastProvider({ children, ms = TOAST_MS }: { children: ReactNode; ms?: number }) {
  const [notices, setNotices] = useState<ToastNotice[]>([]);
  const sequence = useRef(0);

  const show = useCallback((text: string) => {
    sequence.current += 1;
    const notice = { id: sequence.current, text };
    setNotices((list) => pushNotice(list, notice));
  }, []);
  const close = useCallback((id: number) => setNotices((list) => dropNotice(list, id)), []);
  const service = useMemo(() => ({ show }), [show]);
  useEffect(() => onStorageWriteFailed(() => show(STORAGE_FULL_TEXT)), [show]);

  return (
    <ToastContext.Provider value={service}>
      {children}
      <ToastStack notices={notices} ms={ms} onClose={close} />
    </ToastContext.Provider>
  );
}

/** The app's toast stack; only inside `ToastProvider`. */
export function useToast(): ToastService {
  const toasts = useContext(ToastContext);
  if (!toasts) throw new Error('useToast must be inside ToastProvider');
  return toasts;
}
