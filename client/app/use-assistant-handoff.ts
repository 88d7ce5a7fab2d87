import { useCallback, useMemo, useState } from 'react';
import { finalizeSprintRequest, go, type AssistantHandoff, type AssistantRequest } from '../core/shell';

/** The assistant page's id: requests are handed to it. */
export const ASSISTANT_PAGE = 'architect';

/** A random UUID; `randomUUID` exists only in secure contexts, so it is built from random bytes otherwise. */
export function randomId(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = ((bytes[6] ?? 0) & 0x0f) | 0x40;
  bytes[8] = ((bytes[8] ?? 0) & 0x3f) | 0x80;
  const hex = [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** The root's side of the assistant hand-over: it keeps the request until the assistant page consumes it. */
export function useAssistantHandoffState(
  navigate: (page: string) => void = go,
  newId: () => string = randomId,
): AssistantHandoff {
  const [pending, setPending] = useState<AssistantRequest | null>(null);
  const consumed = useCallback((id: string) => setPending((current) => (current?.id === id ? null : current)), []);
  const finalizeSprint = useCallback(() => {
    setPending(finalizeSprintRequest(newId()));
    navigate(ASSISTANT_PAGE);
  }, [navigate, newId]);
  return useMemo(() => ({ pending, consumed, finalizeSprint }), [pending, consumed, finalizeSprint]);
}
