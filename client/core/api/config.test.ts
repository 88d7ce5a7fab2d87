// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { serviceBaseUrl } from './config';

describe('serviceBaseUrl', () => {
  it.each([
    ['http://127.0.0.1:8787', 'http://127.0.0.1:8787/api/v1'],
    ['https://api.quorvel.app/', 'https://api.quorvel.app/api/v1'],
  ])('%s → %s', (origin, expected) => {
    expect(serviceBaseUrl(origin)).toBe(expected);
  });
});
