import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ASSISTANT_PAGE, randomId, useAssistantHandoffState } from './use-assistant-handoff';

describe('the assistant hand-over', () => {
  it('finalizing the sprint keeps the request for the assistant page and shows it; consuming forgets it', () => {
    const navigate = vi.fn();
    const { result } = renderHook(() => useAssistantHandoffState(navigate, () => 'req-1'));
    expect(result.current.pending).toBeNull();
    act(() => result.current.finalizeSprint?.());
    expect(navigate).toHaveBeenCalledWith(ASSISTANT_PAGE);
    expect(result.current.pending).toEqual({
      id: 'req-1',
      title: 'Finalizar sprint',
      message:
        'Finalizar sprint: finalize a sprint atual do meu quadro, movendo todas as tarefas de Done para o histórico da sprint. Execute as recompensas previstas na finalização e mostre o resumo.',
    });
    // Another id leaves it waiting.
    act(() => result.current.consumed('other'));
    expect(result.current.pending?.id).toBe('req-1');
    act(() => result.current.consumed('req-1'));
    expect(result.current.pending).toBeNull();
  });

  it('makes version 4 UUIDs', () => {
    expect(randomId()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });
});
