// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { playSafely, type PlayResult } from './play-safely';
import { domError, fakeAudio } from './testing';

describe('playSafely', () => {
  it.each<[string, () => Promise<void>, PlayResult, boolean[]]>([
    ['play() resolves', () => Promise.resolve(), 'playing', [true]],
    ['the engine wants a gesture', () => Promise.reject(domError('NotAllowedError')), 'blocked', [false]],
    ['the format cannot be played', () => Promise.reject(domError('NotSupportedError')), 'failed', [false]],
    [
      'the page paused or changed the source first',
      () => Promise.reject(domError('AbortError')),
      'interrupted',
      [false],
    ],
    [
      'play() throws before giving a promise',
      () => {
        throw new TypeError('not ready');
      },
      'failed',
      [false],
    ],
  ])('when %s', async (_case, answer, result, marks) => {
    const audio = fakeAudio([], answer);
    const playing: boolean[] = [];
    await expect(playSafely(audio, (mark) => playing.push(mark))).resolves.toBe(result);
    expect(playing).toEqual(marks);
  });
});
