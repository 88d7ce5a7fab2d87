// A wish card's linked recurring quests, asked for when the card is shown and
// again when its wish changes. Only the answer for the wish shown now is kept:
// one that arrives for a previous wish, or after the card is gone, is dropped.
import { useEffect, useState } from 'react';
import type { RecurringQuest } from '../game-types';
import type { WishesApi } from './wishes-api';

export interface WishQuests {
  /** Null while the list of the current wish is on its way. */
  quests: RecurringQuest[] | null;
}

export function useWishQuests(api: WishesApi, wishId: string | number | undefined): WishQuests {
  const key = wishId === undefined ? undefined : String(wishId);
  const [answer, setAnswer] = useState<{ key: string | undefined; quests: RecurringQuest[] } | null>(null);

  useEffect(() => {
    if (key === undefined) return undefined;
    let current = true;
    // A failure counts as no linked quest.
    api
      .getWishQuests(key)
      .catch((): RecurringQuest[] => [])
      .then((quests) => {
        if (current) setAnswer({ key, quests });
      });
    return () => {
      current = false;
    };
  }, [api, key]);

  if (key === undefined) return { quests: [] };
  return { quests: answer?.key === key ? answer.quests : null };
}
