import { Button } from '../../core/ui';
import type { GenerationState } from './generation-tracker';
import { isActiveOperation } from '../first-lesson';

const STAGES: Record<string, string> = {
  PREPARING: 'Consultando fontes e preparando a lição',
  GENERATING: 'Escrevendo a aula',
  VERIFYING: 'Conferindo as questões',
  SAVING: 'Salvando a lição',
};
export const FAILED_TITLE = 'A lição ainda não ficou pronta';
export const FAILED_TEXT = 'Não foi possível concluir a preparação. Tente novamente.';

/** The state of the track's lesson preparation; nothing while there is nothing to tell. */
export function GenerationPanel({ state, onRetry }: { state: GenerationState; onRetry(): void }) {
  const { operation, starting, connection } = state;
  const failed = operation?.status === 'FAILED';
  const active = isActiveOperation(operation);
  if (!failed && !active && !starting && connection === null) return null;
  let title: string;
  if (failed) title = FAILED_TITLE;
  else if (starting) title = 'Solicitando a próxima lição';
  else if (operation?.status === 'QUEUED') title = 'Aguardando o início da preparação';
  else title = STAGES[operation?.progress?.stage ?? ''] ?? 'Preparando a próxima lição';
  const text = failed
    ? operation?.error?.message || FAILED_TEXT
    : active || starting
      ? 'Você pode sair desta tela. A lição aparecerá aqui quando estiver pronta.'
      : 'O andamento será atualizado assim que a conexão voltar.';
  return (
    <section className="n-card qv-generation" aria-label="Preparação da lição" aria-live="polite">
      <p className="qv-generation-title" role={failed ? 'alert' : undefined}>
        {failed ? null : <span className="qv-generation-dot" aria-hidden="true" />}
        {title}
      </p>
      <p className="qv-generation-text">{text}</p>
      {connection !== null ? <p className="qv-generation-connection">{connection}</p> : null}
      {failed ? (
        <Button variant="primary" small disabled={starting} onClick={onRetry}>
          Tentar novamente
        </Button>
      ) : null}
    </section>
  );
}
