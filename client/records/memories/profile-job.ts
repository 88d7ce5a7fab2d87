// Where the running consolidation's job id is kept, per signed-in user, so a
// page opened again follows the same job. The prefix is on the per-account
// wipe list: another account never resumes it.
import { sessionUserId } from '../../core/api';
import { appStorage, storeWithEviction, type AppStorage } from '../../core/storage';

export const PROFILE_JOB_PREFIX = 'qv:profile-job:';

export interface ProfileJobStore {
  read(): string | null;
  keep(jobId: string): void;
  remove(): void;
}

export function createProfileJobStore(
  storage: AppStorage = appStorage,
  userId: () => string | null = sessionUserId,
): ProfileJobStore {
  const key = () => {
    const user = userId();
    return user ? PROFILE_JOB_PREFIX + user : null;
  };
  return {
    read() {
      const at = key();
      const value = at ? storage.get(at) : null;
      return value && value.trim() !== '' ? value : null;
    },
    keep(jobId) {
      const at = key();
      // A storage that refuses it only costs resuming after a reopen; the job is followed anyway.
      if (at) storeWithEviction(at, jobId, { feature: 'memories', storage });
    },
    remove() {
      const at = key();
      if (at) storage.remove(at);
    },
  };
}

export const profileJobStore: ProfileJobStore = createProfileJobStore();
