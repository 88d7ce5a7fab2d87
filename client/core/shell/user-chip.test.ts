// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { avatarInitial, chipName } from './user-chip';

describe('user chip', () => {
  it.each([
    [{ name: 'ana souza', email: 'ana@example.org' }, 'ana', 'A'],
    [{ name: '  Bia  Lima ', email: '' }, 'Bia', 'B'],
    [{ name: '', email: 'carlos@example.org' }, 'carlos@example.org', 'C'],
    [{ name: '   ', email: 'davi@example.org' }, 'davi@example.org', 'D'],
    [{ name: '', email: '' }, 'Você', 'C'],
    [{ name: 'élida', email: '' }, 'élida', 'É'],
  ])('%o → "%s" and "%s"', (user, name, initial) => {
    expect(chipName(user)).toBe(name);
    expect(avatarInitial(user)).toBe(initial);
  });
});
