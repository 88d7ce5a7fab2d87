import { useEffect, useRef } from 'react';
import { NATIVE_RESUME } from '../base/events';

/** Calls the latest `onResume` on every `native:resume` while the page is shown. */
export function useResume(onResume: () => void): void {
  const latest = useRef(onResume);
  useEffect(() => {
    latest.current = onResume;
  });
  useEffect(() => {
    const handler = () => latest.current();
    window.addEventListener(NATIVE_RESUME, handler);
    return () => window.removeEventListener(NATIVE_RESUME, handler);
  }, []);
}
