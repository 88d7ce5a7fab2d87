import { Brand } from '../shell/brand-mark';
import './signed-out-page.css';

export const SIGN_IN_NOT_AVAILABLE = 'A entrada na conta ainda não está disponível nesta versão.';

/** Shown while signed out, until this version has its sign-in form. */
export function SignedOutPage() {
  return (
    <main className="qv-signed-out">
      <Brand />
      <p className="n-kicker">Bem-vindo ao Quorvel</p>
      <h1>Aprenda um pouco. Avance todos os dias.</h1>
      <section className="n-card-flat qv-signed-out-panel" role="status">
        {SIGN_IN_NOT_AVAILABLE}
      </section>
      <a href="#/native-check">Verificar conexão do app</a>
    </main>
  );
}
