import { NATIVE_ERROR } from './events';

export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Shows an unexpected error in the app's error banner. */
export function reportError(error: unknown): void {
  window.dispatchEvent(new CustomEvent<string>(NATIVE_ERROR, { detail: errorMessage(error) }));
}
