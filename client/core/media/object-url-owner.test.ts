// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createObjectUrlOwner } from './object-url-owner';
import { fakeAudio, fakeObjectUrls } from './testing';

const blob = (text = 'x') => new Blob([text]);

describe('object URL owner', () => {
  it.each<[string, (url: string) => string | null, string[]]>([
    [
      'an element still playing the URL is paused, emptied and reloaded first',
      (url) => url,
      ['pause', 'remove src', 'load'],
    ],
    ['an element that moved on to another URL is left alone', () => 'blob:quorvel://localhost/other', []],
    ['an element without a source is left alone', () => null, []],
  ])('on release, %s', (_case, srcOf, detach) => {
    const log: string[] = [];
    const urls = fakeObjectUrls(log);
    const owner = createObjectUrlOwner(urls.api);
    const url = owner.create(blob());
    const audio = fakeAudio(log);
    const src = srcOf(url);
    if (src) audio.setAttribute('src', src);
    owner.release(url, audio);
    expect(log).toEqual([...detach, `revoke ${url}`]);
    expect([owner.held, urls.live.size]).toEqual([0, 0]);
  });

  it('counts what it holds, revokes each URL once and leaves URLs it did not make alone', () => {
    const urls = fakeObjectUrls();
    const owner = createObjectUrlOwner(urls.api);
    const [a, b, c] = [owner.create(blob('a')), owner.create(blob('b')), owner.create(blob('c'))];
    expect(owner.held).toBe(3);
    owner.release(a);
    owner.release(a);
    owner.release('blob:quorvel://localhost/not-ours');
    expect(urls.log).toEqual([`revoke ${a}`]);
    owner.releaseAll();
    expect(urls.log).toEqual([`revoke ${a}`, `revoke ${b}`, `revoke ${c}`]);
    expect([owner.held, urls.live.size]).toEqual([0, 0]);
  });
});
