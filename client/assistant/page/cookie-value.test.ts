import { describe, expect, it } from 'vitest';
import { cleanCookieValue, platformCookie } from './cookie-value';

describe('the pasted learning platform cookie', () => {
  it.each([
    ['abc', 'abc'],
    ['d2lSessionVal=abc; Path=/', 'abc'],
    ['abc;', 'abc'],
    [' d2lSessionVal = abc ', 'abc'],
    ['d2lSessionVal=abc; Path=/; HttpOnly; Secure', 'abc'],
    ['other=1; d2lSessionVal=abc; Path=/', 'abc'],
    ['abc; Path=/', 'abc'],
    ['  ', ''],
  ])('%j gives %j', (pasted, value) => {
    expect(cleanCookieValue(pasted, 'd2lSessionVal')).toBe(value);
  });

  it('does not take the value of a cookie whose name only ends like it', () => {
    expect(cleanCookieValue('xd2lSessionVal=zzz; d2lSessionVal=abc', 'd2lSessionVal')).toBe('abc');
  });

  it('sends the secure cookie only when one was given', () => {
    expect(platformCookie('abc', '')).toBe('d2lSessionVal=abc');
    expect(platformCookie('abc', 'def')).toBe('d2lSessionVal=abc; d2lSecureSessionVal=def');
  });
});
