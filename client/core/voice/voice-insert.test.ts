// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { dictationMessage, PERMISSION_MESSAGE, STOPPED_MESSAGE } from './dictation-errors';
import { insertDictation } from './voice-insert';

/** Shows the cursor as "|" in the resulting text, so each case reads at a glance. */
function withCursor(value: string, text: string, start: number, end: number): string | null {
  const inserted = insertDictation(value, text, start, end);
  return inserted && `${inserted.value.slice(0, inserted.cursor)}|${inserted.value.slice(inserted.cursor)}`;
}

describe('inserting dictated text', () => {
  it.each([
    ['between two words typed without a blank', 'boadia', 'tarde', 3, 3, 'boa tarde |dia'],
    ['into an empty field', '', 'olá', 0, 0, 'olá|'],
    ['at the start, before a word', 'mundo', 'olá', 0, 0, 'olá |mundo'],
    ['at the end, after a word', 'olá', 'mundo', 3, 3, 'olá mundo|'],
    ['after a blank already there', 'olá ', 'mundo', 4, 4, 'olá mundo|'],
    ['before a line break already there', 'olá\nfim', 'mundo', 3, 3, 'olá mundo|\nfim'],
    ['after a line break, before a blank', 'olá\n fim', 'mundo', 4, 4, 'olá\nmundo| fim'],
    ['trimmed of its own blanks', 'a b', '  meio \n', 1, 1, 'a meio| b'],
    ['over the selection, which it replaces', 'eu gosto de chá', 'café', 12, 15, 'eu gosto de café|'],
    ['with an end before the start, at the start alone', 'eu gosto de chá', 'café', 15, 12, 'eu gosto de chá café|'],
    ['with positions past the end clamped to it', 'olá', 'mundo', 40, 99, 'olá mundo|'],
    ['with negative positions clamped to the start', 'mundo', 'olá', -5, -1, 'olá |mundo'],
  ])('%s', (_case, value, text, start, end, expected) => {
    expect(withCursor(value, text, start, end)).toBe(expected);
  });

  it.each([[''], ['   '], ['\n\t ']])('inserts nothing for the blank text %j', (text) => {
    expect(insertDictation('olá', text, 1, 2)).toBeNull();
  });
});

describe('dictation error messages', () => {
  it.each([
    ['not-allowed', PERMISSION_MESSAGE],
    ['service-not-allowed', PERMISSION_MESSAGE],
    ['permission', PERMISSION_MESSAGE],
    ['timeout', STOPPED_MESSAGE],
    ['no-speech', STOPPED_MESSAGE],
    ['network', STOPPED_MESSAGE],
    ['aborted', STOPPED_MESSAGE],
  ])('%s → %s', (code, message) => {
    expect(dictationMessage(code)).toBe(message);
  });

  it('spells the two messages as the user reads them', () => {
    expect(PERMISSION_MESSAGE).toBe('Permita o microfone nas configurações para usar o ditado.');
    expect(STOPPED_MESSAGE).toBe('O reconhecimento parou. Você pode gravar novamente para transcrever.');
  });
});
