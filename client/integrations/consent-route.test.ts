import { describe, expect, it } from 'vitest';
import { checkReturn, consentRequestOf, OTHER_RETURN, returnOrigin, UNSAFE_RETURN } from './consent-route';

describe('the consent address', () => {
  it.each<[string, string | null]>([
    ['#/integrations/authorize?request=abc', 'abc'],
    ['#/integrations/authorize?request=a%2F..%2Fx', 'a/../x'],
    ['#/integrations/authorize?request=%252e%252e', '%2e%2e'],
    ['#/integrations/authorize?other=1', ''],
    ['#/integrations', null],
    ['#/integrations/authorize', null],
  ])('%s gives %j', (hash, expected) => {
    expect(consentRequestOf(hash)).toBe(expected);
  });
});

describe('where a decision returns', () => {
  it.each<[string, string | null]>([
    ['https://agent.example:8443/cb?x=1', 'https://agent.example:8443'],
    ['http://localhost:33418/callback', 'http://localhost:33418'],
    ['http://127.0.0.1:9000/cb', 'http://127.0.0.1:9000'],
    ['http://agent.example/cb', null],
    ['http://[::1]:9000/cb', 'http://[::1]:9000'],
    ['http://127.0.0.2/cb', null],
    ['http://[::2]/cb', null],
    ['http://localhost.evil.com/cb', null],
    ['https://user:pw@agent.example/cb', null],
    ['javascript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['não é endereço', null],
  ])('%s shows %j', (address, origin) => {
    expect(returnOrigin(address)).toBe(origin);
  });

  it.each<[string, string | null, string | null]>([
    ['https://agent.example/cb?code=1', 'https://agent.example', null],
    ['https://other.example/cb?code=1', 'https://agent.example', OTHER_RETURN],
    ['https://agent.example:444/cb', 'https://agent.example', OTHER_RETURN],
    ['javascript:alert(document.cookie)', 'https://agent.example', UNSAFE_RETURN],
    ['http://agent.example/cb', 'http://agent.example', UNSAFE_RETURN],
    ['https://agent.example/cb', null, OTHER_RETURN],
  ])('%s after showing %s', (address, shown, refusal) => {
    const check = checkReturn(address, shown);
    expect(check.ok ? null : check.message).toBe(refusal);
  });
});
