import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { X } from 'lucide-react';
import { NATIVE_ERROR } from '../base/events';
import './error-banner.css';

/** Where the shown banner ends, for pages that keep their heading clear of it. */
export const BANNER_BOTTOM_VAR = '--error-banner-bottom';
const GAP_PX = 12;

/** Shows the message of the last `native:error` until the user closes it. */
export function ErrorBanner() {
  const [message, setMessage] = useState<string | null>(null);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onError = (event: Event) => {
      const detail = event instanceof CustomEvent ? (event as CustomEvent<unknown>).detail : undefined;
      setMessage(typeof detail === 'string' && detail !== '' ? detail : 'Erro inesperado.');
    };
    window.addEventListener(NATIVE_ERROR, onError);
    return () => window.removeEventListener(NATIVE_ERROR, onError);
  }, []);

  // The banner floats over the page; publishing its bottom edge lets page tops make room for it.
  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    const root = document.documentElement;
    const publish = () =>
      root.style.setProperty(BANNER_BOTTOM_VAR, `${Math.ceil(element.getBoundingClientRect().bottom) + GAP_PX}px`);
    publish();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(publish);
    observer?.observe(element);
    return () => {
      observer?.disconnect();
      root.style.removeProperty(BANNER_BOTTOM_VAR);
    };
  }, [message]);

  if (message === null) return null;
  return (
    <div ref={box} className="qv-error-banner" role="alert">
      <p>{message}</p>
      <button type="button" className="n-btn n-btn-ghost" onClick={() => setMessage(null)}>
        <X aria-hidden="true" size={16} />
        Fechar
      </button>
    </div>
  );
}
