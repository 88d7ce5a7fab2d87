import { HOST_UNAVAILABLE, invoke } from './bridge';

/** The host's answer to a command it knows but has no handler for in this version. */
export const NOT_AVAILABLE = 'Not available';

/**
 * Disarms the end-of-focus alert. Without a host, or with a host that has no
 * focus alert yet, no alert can be armed, so there is nothing to report.
 */
export async function cancelFocusAlert(): Promise<void> {
  try {
    await invoke('schedule_focus', { deadline: null });
  } catch (error) {
    const message = error instanceof Error ? error.message : '';
    if (message === HOST_UNAVAILABLE || message === NOT_AVAILABLE) return;
    throw error;
  }
}
