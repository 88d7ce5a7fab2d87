// The errors a dictation ends with, and the text the field shows for each.

export const PERMISSION_MESSAGE = 'Permita o microfone nas configurações para usar o ditado.';
export const STOPPED_MESSAGE = 'O reconhecimento parou. Você pode gravar novamente para transcrever.';
export const NO_RECORDING_MESSAGE = 'Este ambiente não permite gravação. Você pode usar o ditado do teclado.';
export const NO_MICROPHONE_MESSAGE = 'Nenhum microfone encontrado. Conecte um microfone para usar o ditado.';
export const MICROPHONE_BUSY_MESSAGE = 'Não foi possível abrir o microfone. Ele pode estar em uso por outro programa.';
export const RECORDING_FAILED_MESSAGE = 'A gravação falhou. Seu rascunho foi preservado.';

/** Codes that mean the microphone or the speech service was refused. */
const PERMISSION_CODES = new Set(['not-allowed', 'service-not-allowed', 'permission']);

/** The message for a dictation error code: a refusal asks for the microphone; anything else suggests recording. */
export function dictationMessage(code: string): string {
  return PERMISSION_CODES.has(code) ? PERMISSION_MESSAGE : STOPPED_MESSAGE;
}

/** A dictation that stopped for a known reason: the recognizer's error name, "timeout" or "permission". */
export class DictationError extends Error {
  readonly code: string;

  constructor(code: string) {
    super(dictationMessage(code));
    this.name = 'DictationError';
    this.code = code;
  }
}
