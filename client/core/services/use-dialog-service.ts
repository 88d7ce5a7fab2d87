import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

export interface DialogOptions {
  title?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  destructive?: boolean;
}

/** The dialog a slot shows: the request with its defaults filled in. */
export interface ShownDialog {
  /** Changes with every dialog shown, so a replacement is a fresh box. */
  id: number;
  type: 'alert' | 'confirm';
  message: string;
  title: string;
  confirmLabel: string;
  cancelLabel: string;
  destructive: boolean;
}

export interface DialogService {
  /** What the page's dialog box shows now. */
  dialog: ShownDialog | null;
  /** Resolves true when confirmed, false when cancelled. */
  showAlert(message: string, options?: DialogOptions): Promise<boolean>;
  showConfirm(message: string, options?: DialogOptions): Promise<boolean>;
  /** Closes the dialog with its answer. */
  settle(confirmed: boolean): void;
}

export function withDefaults(
  id: number,
  type: ShownDialog['type'],
  message: string,
  options: DialogOptions = {},
): ShownDialog {
  const alert = type === 'alert';
  return {
    id,
    type,
    message,
    title: options.title ?? (alert ? 'Erro' : 'Confirmar'),
    confirmLabel: options.confirmLabel ?? (alert ? 'OK' : 'Confirmar'),
    cancelLabel: options.cancelLabel ?? 'Cancelar',
    destructive: options.destructive ?? false,
  };
}

/** A page's one dialog slot: showing a dialog replaces the one it holds. */
export function useDialogService(): DialogService {
  const [dialog, setDialog] = useState<ShownDialog | null>(null);
  const answer = useRef<((confirmed: boolean) => void) | null>(null);
  const sequence = useRef(0);

  const show = useCallback(
    (type: ShownDialog['type'], message: string, options?: DialogOptions) =>
      new Promise<boolean>((resolve) => {
        // A replaced dialog counts as cancelled, so whoever awaits it goes on.
        answer.current?.(false);
        answer.current = resolve;
        sequence.current += 1;
        setDialog(withDefaults(sequence.current, type, message, options));
      }),
    [],
  );

  const settle = useCallback((confirmed: boolean) => {
    const resolve = answer.current;
    answer.current = null;
    setDialog(null);
    resolve?.(confirmed);
  }, []);

  // A page that goes away cancels its open dialog.
  useEffect(
    () => () => {
      answer.current?.(false);
      answer.current = null;
    },
    [],
  );

  return useMemo(
    () => ({
      dialog,
      showAlert: (message: string, options?: DialogOptions) => show('alert', message, options),
      showConfirm: (message: string, options?: DialogOptions) => show('confirm', message, options),
      settle,
    }),
    [dialog, show, settle],
  );
}
