import { useEffect, useState } from 'react';
import { X } from 'lucide-react';
import { NATIVE_ERROR } from './events';
import './error-banner.css';

/** Shows the message of the last `native:error` until the user closes it. */
export function ErrorBanner() {
  const [message, setMessage] = useState<string | null>(null);

  useEffect(() => {
    const onError = (event: Event) => {
      const detail = event instanceof CustomEvent ? (event as CustomEvent<unknown>).detail : undefined;
      setMessage(typeof detail === 'string' && detail !== '' ? detail : 'Erro inesperado.');
    };
    window.addEventListener(NATIVE_ERROR, onError);
    return () => window.removeEventListener(NATIVE_ERROR, onError);
  }, []);

  if (message === null) return null;
  return (
    <div className="qv-error-banner" role="alert">
      <p>{message}</p>
      <button type="button" className="n-btn n-btn-ghost" onClick={() => setMessage(null)}>
        <X aria-hidden="true" size={16} />
        Fechar
      </button>
    </div>
  );
}
