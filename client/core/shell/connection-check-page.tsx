import { useEffect, useRef, useState } from 'react';
import { API_BASE_URL, fetchPublicConfig } from '../api';
import { reportError } from '../base/report-error';
import type { PageId } from './page-list';
import './connection-check-page.css';

export const CHECK_SIGNUP_OPEN = 'Conexão disponível. Cadastro público aberto.';
export const CHECK_SIGNUP_CLOSED = 'Conexão disponível. Cadastro público fechado.';
export const CHECK_FAILED = 'Não foi possível acessar a API nesta origem. Verifique conexão e CORS.';

/** "#/native-check": reaches the service's public configuration, signed in or not. */
export function ConnectionCheckPage({ home }: { home: PageId }) {
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState('');
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const check = async () => {
    setBusy(true);
    setStatus('');
    try {
      const config = await fetchPublicConfig();
      if (mounted.current) setStatus(config.signupEnabled ? CHECK_SIGNUP_OPEN : CHECK_SIGNUP_CLOSED);
    } catch (error) {
      if (mounted.current) setStatus(CHECK_FAILED);
      reportError(error);
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  return (
    <main className="qv-check">
      <h1>Prova técnica do Quorvel</h1>
      <section className="n-card qv-check-card">
        <p>App: desktop</p>
        <p>Origem: {window.location.origin}</p>
        <p>API: {API_BASE_URL}</p>
        <p className="qv-check-note">Esta verificação consulta somente a configuração pública do servidor.</p>
      </section>
      <button type="button" className="n-btn n-btn-primary" disabled={busy} onClick={() => void check()}>
        {busy ? 'Verificando...' : 'Verificar conexão'}
      </button>
      <p className="qv-check-status" role="status">
        {status}
      </p>
      <a href={`#/${home}`}>Voltar para o app</a>
    </main>
  );
}
