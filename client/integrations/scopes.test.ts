import { describe, expect, it } from 'vitest';
import { toggleScope } from './scopes';

describe('toggling a scope', () => {
  it.each<[string, string[], string, boolean, string[]]>([
    ['checking adds, sorted', ['study:read'], 'cards:read', true, ['cards:read', 'study:read']],
    [
      'unchecking a read drops its area write and delete',
      ['cards:read', 'study:delete', 'study:read', 'study:write'],
      'study:read',
      false,
      ['cards:read'],
    ],
    ['checking a delete alone adds its area read', [], 'cards:delete', true, ['cards:delete', 'cards:read']],
    [
      'checking a write adds its area read only',
      ['cards:read'],
      'study:write',
      true,
      ['cards:read', 'study:read', 'study:write'],
    ],
    ['unchecking a write keeps the read', ['study:read', 'study:write'], 'study:write', false, ['study:read']],
    ['unchecking an absent scope changes nothing', ['study:read'], 'cards:delete', false, ['study:read']],
  ])('%s', (_case, scopes, scope, checked, expected) => {
    expect(toggleScope(scopes, scope, checked)).toEqual(expected);
  });
});
