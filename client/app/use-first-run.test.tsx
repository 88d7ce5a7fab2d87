import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { createAppStorage, createMemoryStorage } from '../core/storage';
import { onboardingKey, useFirstRun } from './use-first-run';

function setup(stored: Record<string, string>, props: { userId: string | null; isNewSignup: boolean }) {
  const held = createMemoryStorage();
  for (const [key, value] of Object.entries(stored)) held.setItem(key, value);
  const storage = createAppStorage(() => held);
  const ack = vi.fn();
  const open = vi.fn();
  const hook = renderHook((now: typeof props) => useFirstRun(now.userId, now.isNewSignup, ack, { storage, open }), {
    initialProps: props,
  });
  return { held, ack, open, hook };
}

describe('the first-run dialog', () => {
  it.each([
    ['a sign-in that is no sign-up', {}, { userId: 'u-1', isNewSignup: false }, false, 0],
    ['a sign-up without a known user', {}, { userId: null, isNewSignup: true }, false, 0],
    [
      'a sign-up already welcomed on this device',
      { [onboardingKey('u-1')]: '1' },
      { userId: 'u-1', isNewSignup: true },
      false,
      1,
    ],
    ['a sign-up of another account', { [onboardingKey('u-2')]: '1' }, { userId: 'u-1', isNewSignup: true }, true, 0],
  ])('%s', (_name, stored, props, shown, acks) => {
    const { hook, ack } = setup(stored, props);
    expect(hook.result.current.open).toBe(shown);
    expect(ack).toHaveBeenCalledTimes(acks);
  });

  it.each([
    ['"Pular" stays on the page', false, 0],
    ['a created track opens the study page', true, 1],
  ])('closing marks the account and acknowledges the sign-up: %s', (_name, created, opened) => {
    const { hook, ack, held, open } = setup({}, { userId: 'u-1', isNewSignup: true });
    act(() => hook.result.current.close(created));
    expect(hook.result.current.open).toBe(false);
    expect(held.getItem(onboardingKey('u-1'))).toBe('1');
    expect(ack).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledTimes(opened);
    // The session still says "new sign-up" until the ack lands: the mark keeps the dialog shut.
    hook.rerender({ userId: 'u-1', isNewSignup: true });
    expect(hook.result.current.open).toBe(false);
  });
});
