// The first-run dialog after a sign-up: shown once per account. Closing it,
// either way, stores "1" under "onboarding_done_v1:{user}" and acknowledges
// the sign-up; a track created there opens the study page.
import { useCallback, useEffect, useState } from 'react';
import { go } from '../core/shell';
import { appStorage, storeWithEviction, type AppStorage } from '../core/storage';

export const onboardingKey = (userId: string): string => `onboarding_done_v1:${userId}`;

export interface FirstRun {
  open: boolean;
  close(created: boolean): void;
}

export function useFirstRun(
  userId: string | null | undefined,
  isNewSignup: boolean,
  ackNewSignup: () => void,
  { storage = appStorage, open: openPage = go }: { storage?: AppStorage; open?: (page: 'study') => void } = {},
): FirstRun {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (!isNewSignup || !userId) return;
    if (storage.get(onboardingKey(userId)) !== null) ackNewSignup();
    else setOpen(true);
  }, [isNewSignup, userId, ackNewSignup, storage]);

  const close = useCallback(
    (created: boolean) => {
      if (userId) storeWithEviction(onboardingKey(userId), '1', { feature: 'onboarding', storage });
      ackNewSignup();
      setOpen(false);
      if (created) openPage('study');
    },
    [userId, ackNewSignup, storage, openPage],
  );
  return { open, close };
}
