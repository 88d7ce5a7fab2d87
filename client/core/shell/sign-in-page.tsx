import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Eye, EyeOff, GraduationCap, ListChecks, LoaderCircle, Send, type LucideIcon } from 'lucide-react';
import { fetchPublicConfig, type PublicConfig } from '../api';
import { SESSION_EXPIRED, SIGN_IN_FAILED, useSession } from '../session';
import { Brand } from './brand-mark';
import './sign-in-page.css';

type Mode = 'signin' | 'signup';

const FEATURES: Array<[LucideIcon, string]> = [
  [ListChecks, 'Tarefas organizadas'],
  [GraduationCap, 'Lição diária adaptativa'],
  [Send, 'Assistente no Telegram'],
];

interface Props {
  /** The service's public configuration; decides whether sign-up is offered. */
  loadConfig?: () => Promise<PublicConfig>;
}

/** Shown while signed out: what the app is about, and the sign-in / sign-up form. */
export function SignInPage({ loadConfig = fetchPublicConfig }: Props) {
  const { login, signup, sessionExpired } = useSession();
  const [signupEnabled, setSignupEnabled] = useState(false);
  const [mode, setMode] = useState<Mode>('signin');
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [showPassword, setShowPassword] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const nameField = useRef<HTMLInputElement>(null);
  const emailField = useRef<HTMLInputElement>(null);
  const mounted = useRef(true);

  // Sign-up is offered only when the service says so; any failure keeps the plain sign-in form.
  useEffect(() => {
    let live = true;
    loadConfig().then(
      (config) => live && setSignupEnabled(config.signupEnabled),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [loadConfig]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const signingUp = mode === 'signup' && signupEnabled;

  useEffect(() => {
    const focusFirst = () => (signingUp ? nameField : emailField).current?.focus();
    focusFirst();
    // A click on the switch focuses its radio after the change has been handled; the first field takes it back.
    const timer = setTimeout(focusFirst, 0);
    return () => clearTimeout(timer);
  }, [signingUp]);

  const chooseMode = (next: Mode) => {
    setMode(next);
    setError('');
  };

  const canSubmit = !busy && email.trim() !== '' && password !== '' && (!signingUp || name.trim() !== '');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!canSubmit) return;
    setError('');
    setBusy(true);
    try {
      if (signingUp) await signup(name.trim(), email.trim(), password);
      else await login(email.trim(), password);
    } catch (failure) {
      const message = failure instanceof Error ? failure.message : '';
      if (mounted.current) setError(message || SIGN_IN_FAILED);
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  return (
    <main className="qv-signin">
      <section className="qv-signin-intro">
        <Brand />
        <p className="n-kicker">BEM-VINDO AO QUORVEL</p>
        <h1>Aprenda um pouco. Avance todos os dias.</h1>
        <p className="qv-signin-lead">
          Organize suas tarefas, estude no seu ritmo e acompanhe seu progresso. Um só lugar para transformar seus
          objetivos em prática.
        </p>
        <ul className="qv-signin-features">
          {FEATURES.map(([Icon, text]) => (
            <li key={text}>
              <Icon aria-hidden="true" size={16} />
              {text}
            </li>
          ))}
        </ul>
      </section>

      <section className="qv-signin-side">
        <form className="n-card qv-signin-card" noValidate onSubmit={(event) => void submit(event)}>
          {signupEnabled ? (
            <div className="qv-signin-switch">
              {(
                [
                  ['signin', 'Entrar'],
                  ['signup', 'Criar conta'],
                ] as const
              ).map(([value, label]) => (
                <label key={value} className="qv-signin-switch-option">
                  <input
                    type="radio"
                    name="qv-auth-mode"
                    value={value}
                    checked={mode === value}
                    onChange={() => chooseMode(value)}
                  />
                  <span>{label}</span>
                </label>
              ))}
            </div>
          ) : null}

          {error !== '' ? (
            <p className="qv-signin-error" role="alert">
              {error}
            </p>
          ) : sessionExpired ? (
            <p className="qv-signin-notice" role="status">
              {SESSION_EXPIRED}
            </p>
          ) : null}

          {signingUp ? (
            <label className="qv-field">
              <span>Nome</span>
              <input
                ref={nameField}
                className="n-input"
                name="name"
                autoComplete="name"
                placeholder="Seu nome"
                required
                value={name}
                onChange={(event) => setName(event.target.value)}
              />
            </label>
          ) : null}

          <label className="qv-field">
            <span>Email</span>
            <input
              ref={emailField}
              className="n-input"
              type="email"
              name="email"
              autoComplete="email"
              inputMode="email"
              placeholder="voce@exemplo.com"
              required
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
          </label>

          <div className="qv-field">
            <label htmlFor="qv-signin-password">Senha</label>
            <div className="qv-password">
              <input
                id="qv-signin-password"
                className="n-input"
                type={showPassword ? 'text' : 'password'}
                name="password"
                autoComplete={signingUp ? 'new-password' : 'current-password'}
                placeholder="Sua senha"
                required
                value={password}
                onChange={(event) => setPassword(event.target.value)}
              />
              <button
                type="button"
                className="qv-password-toggle"
                aria-label={showPassword ? 'Esconder senha' : 'Mostrar senha'}
                title={showPassword ? 'Esconder senha' : 'Mostrar senha'}
                onClick={() => setShowPassword((shown) => !shown)}
              >
                {showPassword ? <EyeOff aria-hidden="true" size={17} /> : <Eye aria-hidden="true" size={17} />}
              </button>
            </div>
          </div>

          <button type="submit" className="n-btn n-btn-primary qv-signin-submit" disabled={!canSubmit}>
            {busy ? <LoaderCircle aria-hidden="true" size={16} className="qv-signin-spinner" /> : null}
            {signingUp ? 'Criar conta' : 'Entrar'}
          </button>
        </form>
        <p className="qv-signin-hint">Entre para retomar suas tarefas e estudos.</p>
        <a className="qv-signin-check" href="#/native-check">
          Verificar conexão do app
        </a>
      </section>
    </main>
  );
}
