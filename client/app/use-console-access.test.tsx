import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { AdminAccess, AdminApi } from '../admin';
import { useConsoleAccess } from './use-console-access';

/** An admin API whose answers the test hands out one by one. */
function pendingApi() {
  const answers: Array<(access: AdminAccess) => void> = [];
  const api: Pick<AdminApi, 'access'> = { access: () => new Promise((resolve) => answers.push(resolve)) };
  return { api, answers };
}

describe('useConsoleAccess', () => {
  it("ignores an earlier user's answer that arrives after the user changed", async () => {
    const { api, answers } = pendingApi();
    const { result, rerender } = renderHook(({ userId }) => useConsoleAccess(userId, api), {
      initialProps: { userId: 'u-op' as string | null },
    });
    rerender({ userId: 'u-ana' });
    await act(async () => answers[0]?.({ capabilities: ['clientes'] }));
    expect(result.current).toBe(false);
    await act(async () => answers[1]?.({ capabilities: [] }));
    expect(result.current).toBe(false);
  });

  it('shows the console for a user with capabilities and hides it once signed out', async () => {
    const { api, answers } = pendingApi();
    const { result, rerender } = renderHook(({ userId }) => useConsoleAccess(userId, api), {
      initialProps: { userId: 'u-op' as string | null },
    });
    await act(async () => answers[0]?.({ capabilities: ['clientes'] }));
    expect(result.current).toBe(true);
    rerender({ userId: null });
    expect(result.current).toBe(false);
  });
});
