import { useCallback, useState } from 'react';
import { useLatestWins } from '../../core/services';
import type { StudyApi } from '../study-api';
import type { KnowledgeConcept } from '../study-types';

/** The selected track's concepts: each load empties the list first, only the newest load applies, a failure leaves it empty. */
export function useTrackKnowledge(api: Pick<StudyApi, 'getStudyKnowledge'>) {
  const [concepts, setConcepts] = useState<KnowledgeConcept[]>([]);
  const loads = useLatestWins();
  const load = useCallback(
    async (trackId: string | number | null) => {
      const current = loads.start();
      setConcepts([]);
      if (trackId === null) return;
      try {
        const list = await api.getStudyKnowledge(trackId);
        if (loads.claim(current)) setConcepts(list);
      } catch {
        if (loads.claim(current)) setConcepts([]);
      }
    },
    [api, loads],
  );
  return { concepts, load };
}
