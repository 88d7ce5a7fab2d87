import { act, render, screen } from '@testing-library/react';
import { useRef } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type RequestFunction, type RequestOptions } from '../api';
import { createMediaCache, type MediaCache } from './media-cache';
import { createObjectUrlOwner, type ObjectUrlOwner } from './object-url-owner';
import { fakeObjectUrls } from './testing';
import { EMPTY_MEDIA, useMediaUrl } from './use-media-url';
import { useObjectUrl } from './use-object-url';

let log: string[];
let urls: ReturnType<typeof fakeObjectUrls>;
let owner: ObjectUrlOwner;

beforeEach(() => {
  log = [];
  urls = fakeObjectUrls(log);
  owner = createObjectUrlOwner(urls.api);
  // jsdom has no media pipeline; what matters is that the element lets go before the URL is revoked.
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => void log.push('pause'));
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => void log.push('load'));
});

const audioSrc = () => screen.queryByLabelText('Aula')?.getAttribute('src') ?? null;

function BlobPlayer({ blob }: { blob: Blob | null }) {
  const media = useRef<HTMLAudioElement>(null);
  const url = useObjectUrl(blob, { media, owner });
  return url ? <audio ref={media} src={url} aria-label="Aula" /> : <p>Sem áudio</p>;
}

describe('useObjectUrl', () => {
  it('makes one URL per blob and releases it on change and on unmount, after the element let go', () => {
    const view = render(<BlobPlayer blob={new Blob(['parte 1'])} />);
    const first = audioSrc();
    expect(urls.live).toEqual(new Set([first]));

    view.rerender(<BlobPlayer blob={new Blob(['parte 2'])} />);
    const second = audioSrc();
    expect(second).not.toBe(first);
    expect(urls.live).toEqual(new Set([second]));
    expect(log).toEqual(['pause', 'load', `revoke ${first}`]);

    view.unmount();
    expect(urls.live.size).toBe(0);
    expect(log.slice(3)).toEqual(['pause', 'load', `revoke ${second}`]);
  });

  it('holds nothing without a blob', () => {
    const view = render(<BlobPlayer blob={new Blob(['x'])} />);
    view.rerender(<BlobPlayer blob={null} />);
    expect(screen.getByText('Sem áudio')).toBeTruthy();
    expect(urls.live.size).toBe(0);
  });
});

/** A request whose answers the test gives, path by path. */
function fakeRequest() {
  const calls: Array<{
    path: string;
    options: RequestOptions;
    answer: (blob: Blob | null) => void;
    fail: (e: unknown) => void;
  }> = [];
  const request = ((path: string, options: RequestOptions = {}) =>
    new Promise<Blob | null>((resolve, reject) =>
      calls.push({ path, options, answer: resolve, fail: reject }),
    )) as RequestFunction;
  const callOf = (path: string) => {
    const call = calls.find((c) => c.path === path);
    if (!call) throw new Error(`no request for ${path}`);
    return call;
  };
  return { request, calls, callOf };
}

function PagePlayer({ path, request, cache }: { path: string | null; request: RequestFunction; cache?: MediaCache }) {
  const media = useRef<HTMLAudioElement>(null);
  const { url, loading, error } = useMediaUrl(path, { media, request, cache, owner });
  if (error) return <p role="alert">{error.message}</p>;
  if (loading) return <p>Carregando…</p>;
  return url ? <audio ref={media} src={url} aria-label="Aula" /> : null;
}

const part = (n: number) => `/study/lessons/l-1/narration/op-1/audio/${n}`;

describe('useMediaUrl', () => {
  it('fetches through the request path as a blob and keeps only the latest path’s answer', async () => {
    const { request, calls, callOf } = fakeRequest();
    const view = render(<PagePlayer path={part(0)} request={request} />);
    expect(screen.getByText('Carregando…')).toBeTruthy();
    expect(calls[0]?.options).toMatchObject({ responseType: 'blob' });

    view.rerender(<PagePlayer path={part(1)} request={request} />);
    expect(callOf(part(0)).options.signal?.aborted).toBe(true);
    await act(async () => callOf(part(1)).answer(new Blob(['parte 2'])));
    const shown = audioSrc();
    // The first answer still arrives (a transport that ignored the abort): it is dropped and makes no URL.
    await act(async () => callOf(part(0)).answer(new Blob(['parte 1'])));
    expect(audioSrc()).toBe(shown);
    expect(urls.created.length).toBe(1);
    expect(urls.live).toEqual(new Set([shown]));

    view.unmount();
    expect(urls.live.size).toBe(0);
    expect(log).toEqual(['pause', 'load', `revoke ${shown}`]);
  });

  it('releases on a change of path and aborts a fetch still running at unmount', async () => {
    const { request, callOf } = fakeRequest();
    const view = render(<PagePlayer path={part(0)} request={request} />);
    await act(async () => callOf(part(0)).answer(new Blob(['parte 1'])));
    const first = audioSrc();
    view.rerender(<PagePlayer path={part(1)} request={request} />);
    expect(urls.live.has(first ?? '')).toBe(false);
    view.unmount();
    expect(callOf(part(1)).options.signal?.aborted).toBe(true);
  });

  it.each<[string, (call: ReturnType<ReturnType<typeof fakeRequest>['callOf']>) => void, string]>([
    [
      'a refusal of the service',
      (call) => call.fail(new ApiError('Parte não encontrada.', 404)),
      'Parte não encontrada.',
    ],
    ['an answer without content', (call) => call.answer(null), EMPTY_MEDIA],
  ])('shows %s as the error', async (_case, settle, text) => {
    const { request, callOf } = fakeRequest();
    render(<PagePlayer path={part(0)} request={request} />);
    await act(async () => settle(callOf(part(0))));
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(urls.live.size).toBe(0);
  });

  it('shows a cached part again without fetching, and leaves it in the cache at unmount', async () => {
    const { request, calls, callOf } = fakeRequest();
    const cache = createMediaCache({ owner });
    const first = render(<PagePlayer path={part(0)} request={request} cache={cache} />);
    await act(async () => callOf(part(0)).answer(new Blob(['parte 1'])));
    const url = audioSrc();
    first.unmount();
    expect(urls.live).toEqual(new Set([url]));

    render(<PagePlayer path={part(0)} request={request} cache={cache} />);
    expect(audioSrc()).toBe(url);
    expect(calls.length).toBe(1);
    cache.clear();
    // Still shown, so still alive until this player lets go.
    expect(urls.live).toEqual(new Set([url]));
  });
});
