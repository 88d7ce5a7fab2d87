import { invoke } from './bridge';

/** Asks the host to open a URL in the system browser. Callers validate the URL first. */
export async function openInSystemBrowser(url: string): Promise<void> {
  await invoke('open_external', { url });
}
