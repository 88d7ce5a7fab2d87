import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { createGenerationTracker, type GenerationTracker, type GenerationTrackerOptions } from './generation-tracker';

/** The page's generation tracker: it follows `trackId` while the page is shown and stops when it goes. */
export function useLessonGeneration(options: GenerationTrackerOptions, trackId: string | number | null) {
  const latest = useRef(options);
  useEffect(() => {
    latest.current = options;
  });
  const [tracker] = useState<GenerationTracker>(() =>
    createGenerationTracker({
      ...options,
      onSuccess: (track, operation) => latest.current.onSuccess(track, operation),
    }),
  );
  useEffect(() => () => tracker.dispose(), [tracker]);
  useEffect(() => {
    tracker.follow(trackId);
  }, [tracker, trackId]);
  const state = useSyncExternalStore(tracker.subscribe, tracker.state);
  return { tracker, state };
}
