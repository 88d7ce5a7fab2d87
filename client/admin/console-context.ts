import type { AdminApi } from './api';

/** What every console tab is given by the page. */
export interface TabProps {
  api: AdminApi;
  capabilities: readonly string[];
  /** Grows on "Atualizar": the tab loads again. */
  refresh: number;
  /** The one alert line at the top; "" clears it. */
  report(message: string): void;
  /** A short line telling what was done. */
  tell(message: string): void;
}

export const messageOf = (error: unknown): string =>
  error instanceof Error && error.message ? error.message : 'Algo deu errado. Tente novamente.';
