import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { bankLesson } from '../src/study-content.ts';
import { observe, trackKnowledge } from '../src/study-knowledge.ts';
import { narrationScript, speakable, speakWav } from '../src/study-narration.ts';
import { demoPlayerApp } from './helpers.ts';

const STUDY = '/api/v1/study';
const TOKEN = 'tok-lessons';

const call = (app: FastifyInstance, method: string, path: string, payload?: object) =>
  app.inject({
    method: method as 'GET',
    url: `${STUDY}${path}`,
    headers: { authorization: `Bearer ${TOKEN}` },
    ...(payload === undefined ? {} : { payload }),
  });
const control = (app: FastifyInstance, path: string, payload: object = {}) =>
  app.inject({ method: 'POST', url: `/__test/${path}`, payload });
const advance = (app: FastifyInstance, seconds: number) => control(app, 'clock', { advance_ms: seconds * 1000 });

async function newTrack(app: FastifyInstance, title: string) {
  const res = await call(app, 'POST', `/tracks/${DEMO_ACCOUNT.user_id}`, { title, topic: title });
  assert.equal(res.statusCode, 201);
  return res.json() as { id: string };
}

describe('the lesson bank', () => {
  const track = (title: string) => ({ title, topic: '', level: 3, questions_per_lesson: 4 });

  it('writes the three demo subjects with headings, TeX, figures and tagged questions', () => {
    const kinds = new Set<unknown>();
    for (const title of ['Logaritmos', 'Trigonometria', 'Inglês técnico']) {
      const lesson = bankLesson(track(title), 0);
      assert.match(lesson.content_md, /^## /m, title);
      assert.match(lesson.content_md, /\$[^$]+\$/, title);
      assert.ok(lesson.questions.length >= 4 && lesson.questions.length <= 5, title);
      for (const question of lesson.questions) {
        assert.equal(question.options.length, 4);
        assert.ok(question.answer_index >= 0 && question.answer_index < 4);
        assert.ok(question.bloom !== '' && question.concept !== '', title);
      }
      for (const figure of lesson.figuras) kinds.add(figure.kind);
    }
    assert.deepEqual([...kinds].sort(), [
      'barras',
      'circulo_trigonometrico',
      'funcao',
      'triangulo_retangulo',
      'widget',
    ]);
  });

  it('writes any other subject from a template that is the same for the same inputs', () => {
    const first = bankLesson({ ...track('Química'), questions_per_lesson: 6 }, 2);
    assert.deepEqual(first, bankLesson({ ...track('Química'), questions_per_lesson: 6 }, 2));
    assert.equal(first.questions.length, 6);
    assert.match(first.title, /Química/);
  });
});

describe('lesson generation', () => {
  it('goes through its stages over eight seconds and writes the bank lesson', async () => {
    const app = await demoPlayerApp(TOKEN);
    const track = await newTrack(app, 'Trigonometria');
    const started = await call(app, 'POST', `/tracks/by-id/${track.id}/lesson-generation`, { idempotency_key: 'k1' });
    const id = started.json().operation_id as string;
    const seen: string[] = [];
    for (let second = 0; second <= 8; second++) {
      const op = (await call(app, 'GET', `/operations/${id}`)).json();
      seen.push(op.status === 'RUNNING' ? op.progress.stage : op.status);
      await advance(app, 1);
    }
    assert.deepEqual([...new Set(seen)], ['QUEUED', 'PREPARING', 'GENERATING', 'VERIFYING', 'SAVING', 'SUCCEEDED']);
    const lesson = (await call(app, 'GET', `/tracks/by-id/${track.id}/pending`)).json();
    assert.equal(lesson.title, 'Seno, cosseno e o ciclo trigonométrico');
    assert.equal(lesson.figuras.length, 3);
    assert.ok(lesson.questions.every((q: { concept: string }) => q.concept !== ''));
  });

  it('resumes a failed operation as the same one, and refuses any other', async () => {
    const app = await demoPlayerApp(TOKEN);
    const track = await newTrack(app, 'Logaritmos');
    await control(app, 'study/fail-next', { kind: 'generation', message: 'Sem inspiração hoje.' });
    const id = (await call(app, 'POST', `/tracks/by-id/${track.id}/lesson-generation`, { idempotency_key: 'k' })).json()
      .operation_id as string;
    assert.equal((await call(app, 'POST', `/operations/${id}/resume`)).statusCode, 409, 'a running one');
    await advance(app, 8);
    assert.equal((await call(app, 'GET', `/operations/${id}`)).json().status, 'FAILED');

    const resumed = await call(app, 'POST', `/operations/${id}/resume`);
    assert.equal(resumed.statusCode, 200);
    assert.deepEqual([resumed.json().operation_id, resumed.json().status], [id, 'QUEUED']);
    await advance(app, 8);
    assert.equal((await call(app, 'GET', `/operations/${id}`)).json().status, 'SUCCEEDED');
    assert.equal((await call(app, 'POST', `/operations/${id}/resume`)).statusCode, 409, 'a succeeded one');
    assert.equal((await call(app, 'POST', '/operations/op-nenhuma/resume')).statusCode, 404);
  });
});

describe('lesson narration', () => {
  it('turns a lesson into an introduction, a part per heading and a recap, in speakable words', () => {
    const chapters = narrationScript({
      title: 'Logaritmos',
      content_md: 'Abertura.\n## Definição\nVale $\\log_2 8 = 3$.\n## Propriedades\n- $\\frac{a}{b}$',
    });
    assert.deepEqual(
      chapters.map((chapter) => chapter.title),
      ['Introdução', 'Definição', 'Propriedades', 'Recapitulação'],
    );
    assert.match(chapters[0]!.text, /Abertura\./);
    assert.doesNotMatch(chapters.map((chapter) => chapter.text).join(' '), /[$\\{}]/);
    assert.equal(speakable('$\\frac{x}{y}$'), 'x sobre y');
  });

  it('prepares QUEUED → SCRIPTING → SYNTHESIZING → READY and serves each part as WAV', async () => {
    const app = await demoPlayerApp(TOKEN);
    const lesson = 'lsn-trig-1';
    assert.equal((await call(app, 'GET', `/lessons/${lesson}/narration`)).json().status, null);
    const prepared = await call(app, 'POST', `/lessons/${lesson}/narration`);
    assert.equal(prepared.statusCode, 202);
    const op = prepared.json().operation_id as string;
    assert.equal((await call(app, 'POST', `/lessons/${lesson}/narration`)).json().operation_id, op, 'joins');
    assert.equal((await call(app, 'GET', `/lessons/${lesson}/narration/${op}/audio/0`)).statusCode, 404);

    const seen: string[] = [];
    let synthesising = null;
    for (let step = 0; step <= 12; step++) {
      const view = (await call(app, 'GET', `/lessons/${lesson}/narration`)).json();
      seen.push(view.status);
      if (view.status === 'SYNTHESIZING') synthesising = view;
      await advance(app, 0.5);
    }
    assert.deepEqual([...new Set(seen)], ['QUEUED', 'SCRIPTING', 'SYNTHESIZING', 'READY']);
    assert.ok(synthesising.completed_parts < synthesising.total_parts);
    const ready = (await call(app, 'GET', `/lessons/${lesson}/narration`)).json();
    assert.equal(ready.chapters[0].title, 'Introdução');
    assert.equal(ready.chapters.at(-1).title, 'Recapitulação');
    assert.equal(ready.completed_parts, ready.total_parts);

    const part0 = await call(app, 'GET', `/lessons/${lesson}/narration/${op}/audio/0`);
    const part1 = await call(app, 'GET', `/lessons/${lesson}/narration/${op}/audio/1`);
    assert.equal(part0.headers['content-type'], 'audio/wav');
    assert.equal(part0.rawPayload.subarray(0, 4).toString('ascii'), 'RIFF');
    assert.notDeepEqual(part0.rawPayload, part1.rawPayload);
    const missing = await call(app, 'GET', `/lessons/${lesson}/narration/${op}/audio/${ready.total_parts}`);
    assert.equal(missing.statusCode, 404);
  });

  it('says when there is no voice, and fails the next preparation on request', async () => {
    const app = await demoPlayerApp(TOKEN);
    await control(app, 'study/settings', { narration_enabled: false });
    assert.equal((await call(app, 'GET', '/lessons/lsn-trig-1/narration')).json().enabled, false);
    assert.equal((await call(app, 'POST', '/lessons/lsn-trig-1/narration')).statusCode, 409);

    await control(app, 'study/settings', { narration_enabled: true });
    await control(app, 'study/fail-next', { kind: 'narration', message: 'Voz indisponível.' });
    await call(app, 'POST', '/lessons/lsn-trig-1/narration');
    await advance(app, 6);
    const failed = (await call(app, 'GET', '/lessons/lsn-trig-1/narration')).json();
    assert.deepEqual([failed.status, failed.error.message], ['ERROR', 'Voz indisponível.']);
    // After an error, preparing again makes a new narration.
    const again = (await call(app, 'POST', '/lessons/lsn-trig-1/narration')).json();
    assert.notEqual(again.operation_id, failed.operation_id);
    assert.equal((await call(app, 'GET', '/lessons/lsn-nenhuma/narration')).statusCode, 404);
  });
});

const hasEspeak = (() => {
  try {
    execFileSync('espeak-ng', ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();

describe('speech synthesis', () => {
  it('speaks text given on standard input, shell characters included, as WAV', { skip: !hasEspeak }, async () => {
    const wav = await speakWav('Olá; $(touch /tmp/nunca) `date` | e "aspas".');
    assert.equal(wav.subarray(0, 4).toString('ascii'), 'RIFF');
    assert.ok(wav.length > 1000);
  });
});

describe('concept knowledge', () => {
  const question = (concept: string, answer_index = 0) => ({
    prompt: 'p',
    options: ['a', 'b', 'c', 'd'],
    answer_index,
    explanation: 'e',
    bloom: 'aplicar',
    concept,
    disputed: false,
  });
  const lesson = (date: string, concepts: string[], answers: number[] | null) =>
    ({
      id: date,
      track_id: 't1',
      lesson_date: date,
      questions: concepts.map((concept) => question(concept)),
      answered_at: answers ? `${date}T12:00:00Z` : null,
      answers,
    }) as unknown as Parameters<typeof trackKnowledge>[0][number];

  it('folds every answered question into its concept, oldest lesson first', () => {
    const concepts = trackKnowledge([
      lesson('2026-12-03', ['Base', 'Mudança de base'], null),
      lesson('2026-12-02', ['Base', 'Base', 'Mudança de base'], [0, 0, 1]),
      lesson('2026-12-01', ['Base'], [1]),
    ]);
    assert.deepEqual(
      concepts.map(({ name, parents, opportunities, correct }) => ({ name, parents, opportunities, correct })),
      [
        { name: 'Base', parents: [], opportunities: 3, correct: 2 },
        { name: 'Mudança de base', parents: ['Base'], opportunities: 1, correct: 0 },
      ],
    );
    // Wrong, right, right from 0.2; wrong once from 0.2.
    const base = observe(observe(observe(0.2, false), true), true);
    assert.equal(concepts[0]!.p_know, Math.round(base * 1000) / 1000);
    assert.equal(concepts[1]!.p_know, Math.round(observe(0.2, false) * 1000) / 1000);
  });

  it('answers the demo track’s concepts, none for a new track, and 403 for another user', async () => {
    const app = await demoPlayerApp(TOKEN);
    const tracks = (await call(app, 'GET', `/tracks/${DEMO_ACCOUNT.user_id}`)).json() as Array<{
      id: string;
      title: string;
    }>;
    const logs = tracks.find((track) => track.title === 'Logaritmos')!;
    const known = (await call(app, 'GET', `/tracks/by-id/${logs.id}/knowledge`)).json().concepts as Array<{
      opportunities: number;
      p_know: number;
    }>;
    assert.ok(known.length >= 4);
    assert.ok(known.some((concept) => concept.opportunities > 0));
    assert.ok(known.every((concept) => concept.p_know >= 0 && concept.p_know <= 1));
    const fresh = await newTrack(app, 'Astronomia');
    assert.deepEqual((await call(app, 'GET', `/tracks/by-id/${fresh.id}/knowledge`)).json(), { concepts: [] });
    const all = (await call(app, 'GET', `/knowledge/${DEMO_ACCOUNT.user_id}`)).json().concepts as unknown[];
    assert.ok(all.length > known.length);
    assert.equal((await call(app, 'GET', '/knowledge/someone-else')).statusCode, 403);
  });
});
