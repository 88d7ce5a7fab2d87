// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { INVALID_SESSION, parseSession } from './session';

const user = { user_id: 'u-1', email: 'ana@example.org', name: 'Ana' };

describe('parseSession', () => {
  it.each([null, undefined, ''])('reads %o as no session', (value) => {
    expect(parseSession(value)).toBeNull();
  });

  it('reads the stored JSON text', () => {
    expect(parseSession(JSON.stringify({ token: 't-1', user }))).toEqual({ token: 't-1', user });
  });

  it.each([
    ['a value that is not JSON', '{token'],
    ['a JSON value that is not an object', '"t-1"'],
    ['no token', JSON.stringify({ user })],
    ['an empty token', JSON.stringify({ token: '', user })],
    ['no user', JSON.stringify({ token: 't-1' })],
    ['no user id', JSON.stringify({ token: 't-1', user: { email: 'a@b.c', name: 'A' } })],
  ])('refuses %s', (_case, value) => {
    expect(() => parseSession(value)).toThrow(INVALID_SESSION);
  });
});
