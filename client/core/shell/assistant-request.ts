// The one hand-over from a page to the assistant page: a request the root
// keeps until the assistant page says it has taken it. Pages reach it through
// this context; the root (client/app) supplies the value.
import { createContext, useContext } from 'react';

export interface AssistantRequest {
  /** A random UUID. */
  id: string;
  title: string;
  message: string;
}

export interface AssistantHandoff {
  /** The request waiting for the assistant page, if any. */
  pending: AssistantRequest | null;
  /** The assistant page took the request with this id; the root forgets it. */
  consumed(id: string): void;
  /** Hands "Finalizar sprint" to the assistant page and shows it; null when the shell offers none. */
  finalizeSprint: (() => void) | null;
}

export const FINALIZE_SPRINT_TITLE = 'Finalizar sprint';
export const FINALIZE_SPRINT_MESSAGE =
  'Finalizar sprint: finalize a sprint atual do meu quadro, movendo todas as tarefas de Done para o histórico da sprint. Execute as recompensas previstas na finalização e mostre o resumo.';

export function finalizeSprintRequest(id: string): AssistantRequest {
  return { id, title: FINALIZE_SPRINT_TITLE, message: FINALIZE_SPRINT_MESSAGE };
}

const NONE: AssistantHandoff = { pending: null, consumed: () => undefined, finalizeSprint: null };

export const AssistantHandoffContext = createContext<AssistantHandoff>(NONE);

export const useAssistantHandoff = (): AssistantHandoff => useContext(AssistantHandoffContext);
