// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ApiError, createApiClient, UnsafePathSegment } from '../core/api';
import { createStudyApi } from './study-api';

interface Sent {
  url: string;
  method: string;
  contentType: string | null;
  body: unknown;
}

/** The study api over the real request helper, with a fetch that records and answers. */
function studyOver(answer: () => Response = () => new Response(null, { status: 204 }), token = () => 'tok') {
  const sent: Sent[] = [];
  const api = createApiClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: token,
    currentUserId: () => 'u/1',
    target: new EventTarget(),
    fetch: async (input, init) => {
      const headers = new Headers(init?.headers);
      sent.push({
        url: String(input),
        method: init?.method ?? 'GET',
        contentType: headers.get('content-type'),
        body:
          init?.body instanceof FormData
            ? init.body
            : init?.body === undefined
              ? undefined
              : JSON.parse(String(init.body)),
      });
      return answer();
    },
  });
  return { study: createStudyApi(api), sent };
}

const json = (body: unknown, status = 200, statusText = '') =>
  new Response(JSON.stringify(body), { status, statusText, headers: { 'content-type': 'application/json' } });

describe('study api paths', () => {
  it('puts every id into its path as one escaped segment', async () => {
    const { study, sent } = studyOver(() => json({ id: 't 1' }));
    await study.listStudyTracks();
    await study.createStudyTrack({ title: 'a', topic: 'b', guidance: '', level: 1, questions_per_lesson: 4 });
    await study.extendStudyTrack('t/1', 'f', ' i ');
    await study.deleteStudyTrack('t/1');
    await study.listTrackSources('t?1');
    await study.addTrackSourceUrl(7, 'https://x.org/a b');
    await study.retryTrackSource(7, 's#2');
    await study.removeTrackSource(7, 's 2');
    await study.listStudyLessons(7, 30);
    await study.listStudyDoubts(7);
    await study.startLessonGeneration(7, 'key-1');
    expect(sent.map(({ method, url, body }) => [method, url.replace('http://svc/api/v1', ''), body])).toEqual([
      ['GET', '/study/tracks/u%2F1', undefined],
      ['POST', '/study/tracks/u%2F1', { title: 'a', topic: 'b', guidance: '', level: 1, questions_per_lesson: 4 }],
      ['POST', '/study/tracks/by-id/t%2F1/extend', { feedback: 'f', instructions: ' i ' }],
      ['DELETE', '/study/tracks/by-id/t%2F1', undefined],
      ['GET', '/study/tracks/by-id/t%3F1/sources', undefined],
      ['POST', '/study/tracks/by-id/7/sources/url', { url: 'https://x.org/a b' }],
      ['POST', '/study/tracks/by-id/7/sources/s%232/retry', undefined],
      ['DELETE', '/study/tracks/by-id/7/sources/s%202', undefined],
      ['GET', '/study/tracks/by-id/7/lessons?limit=30', undefined],
      ['GET', '/study/doubts?limit=50&track_id=7', undefined],
      ['POST', '/study/tracks/by-id/7/lesson-generation', { idempotency_key: 'key-1' }],
    ]);
  });

  it.each(['..', '.', ''])('never sends a track or source id of "%s"', async (bad) => {
    const { study, sent } = studyOver();
    await expect(study.removeTrackSource(7, bad)).rejects.toBeInstanceOf(UnsafePathSegment);
    await expect(study.retryTrackSource(bad, 's1')).rejects.toBeInstanceOf(UnsafePathSegment);
    await expect(study.deleteStudyTrack(bad)).rejects.toBeInstanceOf(UnsafePathSegment);
    await expect(study.addTrackSourceFile(bad, new File(['x'], 'a.txt'))).rejects.toBeInstanceOf(UnsafePathSegment);
    expect(sent).toEqual([]);
  });

  it('reads odd answers as empty: tracks, sources, labels', async () => {
    const { study } = studyOver(() => json({ tracks: [] }));
    expect(await study.listStudyTracks()).toEqual([]);
    expect(await study.listTrackSources(1)).toEqual({ sources: [], indexing: 0, configured: true, error: null });
    expect(await study.getStudyLevels()).toBeNull();
    const labelled = studyOver(() => json({ labels: { 1: 'Um', 2: 5 } }));
    expect(await labelled.study.getStudyLevels()).toEqual({ 1: 'Um' });
    const unconfigured = studyOver(() => json({ sources: [{ id: 1 }], indexing: 2, configured: false, error: 'x' }));
    expect(await unconfigured.study.listTrackSources(1)).toEqual({
      sources: [{ id: 1 }],
      indexing: 2,
      configured: false,
      error: 'x',
    });
  });
});

describe('file upload', () => {
  it('sends one multipart part named "file" with no content type of its own and the token', async () => {
    const { study, sent } = studyOver(() => json({ source_id: 's9', status: 'PROCESSING', title: 'notas.pdf' }));
    const file = new File(['%PDF-1.4'], 'notas.pdf', { type: 'application/pdf' });
    expect(await study.addTrackSourceFile('t1', file)).toEqual({
      source_id: 's9',
      status: 'PROCESSING',
      title: 'notas.pdf',
    });
    const [upload] = sent;
    expect(upload?.contentType).toBeNull();
    const form = upload?.body as FormData;
    expect([...form.keys()]).toEqual(['file']);
    expect((form.get('file') as File).name).toBe('notas.pdf');
  });

  it.each<[string, () => Response, string]>([
    ['a text detail', () => json({ detail: 'Formato não aceito.' }, 415), 'Formato não aceito.'],
    ['413 without detail', () => json({}, 413, 'Payload Too Large'), 'arquivo grande demais para o servidor'],
    [
      '413 from a proxy page',
      () =>
        new Response('<html><h1>413 Request Entity Too Large</h1></html>', {
          status: 413,
          statusText: 'Request Entity Too Large',
        }),
      'arquivo grande demais para o servidor',
    ],
    [
      '502',
      () => new Response('bad gateway', { status: 502, statusText: 'Bad Gateway' }),
      'servidor indisponível (deploy em andamento?)',
    ],
    ['503', () => json({ detail: { code: 'down' } }, 503), 'servidor indisponível (deploy em andamento?)'],
    ['504', () => new Response('', { status: 504, statusText: 'Gateway Timeout' }), 'tempo esgotado no upload'],
    [
      'another status with its reason phrase',
      () => new Response('oops', { status: 500, statusText: 'Internal Server Error' }),
      'falha 500 — Internal Server Error',
    ],
    ['another status without a reason phrase', () => json({ detail: { code: 'x' } }, 500), 'falha 500'],
  ])('words %s', async (_case, answer, message) => {
    const { study } = studyOver(answer);
    const failure = await study.addTrackSourceFile('t1', new File(['x'], 'a.pdf')).catch((thrown: unknown) => thrown);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).message).toBe(message);
  });

  it('reports a session that changed during the upload with 499', async () => {
    let token = 'tok';
    const { study } = studyOver(
      () => {
        token = 'other';
        return json({ source_id: 1 });
      },
      () => token,
    );
    const failure = (await study
      .addTrackSourceFile('t1', new File(['x'], 'a.pdf'))
      .catch((thrown: unknown) => thrown)) as ApiError;
    expect([failure.status, failure.message]).toEqual([499, 'A sessão mudou durante o upload.']);
  });

  it('keeps the statuses of the refusals', async () => {
    const { study } = studyOver(() => new Response('', { status: 413 }));
    const failure = (await study
      .addTrackSourceFile('t1', new File(['x'], 'a.pdf'))
      .catch((thrown: unknown) => thrown)) as ApiError;
    expect(failure.status).toBe(413);
  });
});
