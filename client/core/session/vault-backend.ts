import { invoke } from '../host';
import { parseSession } from './session';
import type { SessionBackend } from './session-store';

/** The session kept in the host's session vault (the desktop secret store). */
export const vaultBackend: SessionBackend = {
  read: async () => parseSession(await invoke('read_session', {})),
  save: async (session) => {
    await invoke('write_session', { value: JSON.stringify(session) });
  },
  forget: async () => {
    await invoke('delete_session', {});
  },
};
