// The learning platform ("AVA") session the assistant may read with: the user
// pastes two cookies of a signed-in platform tab. The values live only in the
// two masked fields, cleared on cancel, success and leaving; nothing logs them.
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../core/ui';
import type { AssistantApi, PlatformStatus } from '../assistant-api';
import { cleanCookieValue, platformCookie } from './cookie-value';

const secretField = {
  type: 'password',
  autoComplete: 'off',
  spellCheck: false,
  autoCapitalize: 'off',
  autoCorrect: 'off',
  placeholder: 'cole o valor',
  className: 'n-input',
} as const;

export function PlatformPanel({
  api,
}: {
  api: Pick<AssistantApi, 'platformStatus' | 'platformConnect' | 'platformDisconnect'>;
}) {
  const [status, setStatus] = useState<PlatformStatus | null>(null);
  const [open, setOpen] = useState(false);
  const [session, setSession] = useState('');
  const [secure, setSecure] = useState('');
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const alive = useRef(true);

  const reload = () =>
    api.platformStatus().then(
      (next) => alive.current && setStatus(next),
      () => alive.current && setStatus({ configured: false, valid: false, user: null }),
    );
  useEffect(() => {
    alive.current = true;
    void reload();
    return () => {
      alive.current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const close = () => {
    setSession('');
    setSecure('');
    setOpen(false);
  };

  const connect = async () => {
    const first = cleanCookieValue(session, 'd2lSessionVal');
    if (first === '' || busy) return;
    setBusy(true);
    setNote(null);
    try {
      const user = await api.platformConnect(platformCookie(first, cleanCookieValue(secure, 'd2lSecureSessionVal')));
      if (!alive.current) return;
      setNote(`✅ Conectado como ${user}.`);
      close();
      void reload();
    } catch (error) {
      if (alive.current) setNote(`❌ ${error instanceof Error ? error.message : String(error)}`);
    } finally {
      if (alive.current) setBusy(false);
    }
  };

  const discard = async () => {
    try {
      await api.platformDisconnect();
      if (!alive.current) return;
      setNote('Sessão descartada.');
      void reload();
    } catch (error) {
      if (alive.current) setNote(`❌ ${error instanceof Error ? error.message : String(error)}`);
    }
  };

  const valid = status?.valid === true;
  return (
    <section className="qa-platform" aria-label="AVA da faculdade">
      <div className="qa-platform-head">
        {status && <span className={`qa-dot ${valid ? 'qa-dot-ok' : 'qa-dot-bad'}`} aria-hidden="true" />}
        <strong>AVA da faculdade</strong>
      </div>
      {valid && !open && <p className="qa-platform-line">{`sessão ativa: ${status.user ?? ''}`}</p>}
      {!open && (
        <div className="qa-platform-actions">
          <Button small variant="outline" onClick={() => setOpen(true)}>
            {valid ? 'Renovar sessão' : 'Conectar sessão'}
          </Button>
          {valid && (
            <button type="button" className="qa-link" onClick={() => void discard()}>
              descartar sessão
            </button>
          )}
        </div>
      )}
      {open && (
        <form
          className="qa-platform-form"
          onSubmit={(event) => {
            event.preventDefault();
            void connect();
          }}
        >
          <label>
            d2lSessionVal
            <input {...secretField} value={session} onChange={(event) => setSession(event.target.value)} />
          </label>
          <label>
            d2lSecureSessionVal
            <input {...secretField} value={secure} onChange={(event) => setSecure(event.target.value)} />
          </label>
          <div className="qa-platform-actions">
            <Button type="submit" small variant="primary" disabled={busy || session.trim() === ''}>
              {busy ? 'validando…' : 'Conectar'}
            </Button>
            <Button type="button" small variant="ghost" onClick={close}>
              Cancelar
            </Button>
          </div>
        </form>
      )}
      {note && <p className="qa-platform-line">{note}</p>}
      <details className="qa-platform-help">
        <summary>como pegar?</summary>
        <p>
          Com o AVA aberto: <strong>F12 → Application → Cookies</strong>. Copie o <strong>valor</strong> de cada cookie
          no campo correspondente (se vier com o nome junto, tudo bem: a UI limpa).
        </p>
        <p>
          A sessão dura <strong>minutos</strong>: cole e faça o pedido em seguida. É credencial da universidade:
          descarte ao terminar.
        </p>
      </details>
    </section>
  );
}
