// Copying goes through the system clipboard only, on the user's press.

export const COPIED = 'Copiado.';
export const COPY_FAILED = 'Não foi possível copiar. Selecione o texto e copie manualmente.';

export interface ClipboardWriter {
  writeText(text: string): Promise<void>;
}

const systemClipboard = (): ClipboardWriter | null =>
  typeof navigator !== 'undefined' && navigator.clipboard ? navigator.clipboard : null;

/** The notice to show after trying to copy `text`. */
export async function copyText(text: string, clipboard: ClipboardWriter | null = systemClipboard()): Promise<string> {
  if (!clipboard) return COPY_FAILED;
  try {
    await clipboard.writeText(text);
    return COPIED;
  } catch {
    return COPY_FAILED;
  }
}
