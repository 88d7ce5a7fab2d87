import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { parseBboxLayout } from '../src/paper-extraction.ts';
import { writeLecture } from '../src/paper-lecture.ts';
import { articlePdf } from '../src/paper-pdf.ts';
import { checkAnnotations, UPLOAD_MAX_BYTES } from '../src/papers.ts';
import { demoPlayerApp } from './helpers.ts';

const TOKEN = 'papers-token';
const BASE = '/api/v1/paper-reviews';
const auth = (token = TOKEN) => ({ authorization: `Bearer ${token}` });

const call = (
  app: FastifyInstance,
  method: 'GET' | 'POST' | 'PATCH' | 'DELETE',
  path: string,
  payload?: unknown,
  token = TOKEN,
) =>
  app.inject({
    method,
    url: `${BASE}${path}`,
    headers: auth(token),
    ...(payload === undefined ? {} : { payload: payload as object }),
  });

const smallPdf = (title = 'Ondas em Cordas Vibrantes') =>
  articlePdf({
    title,
    authors: ['Teste'],
    sections: [
      {
        heading: '1 Introdução',
        paragraphs: [
          'A equação da onda descreve a corda vibrante com extremidades fixas e tensão constante ao longo do comprimento.',
        ],
      },
      {
        heading: '2 Modos normais',
        paragraphs: [
          'Cada modo normal tem frequência proporcional ao seu número, e a superposição dos modos forma qualquer vibração inicial.',
        ],
      },
    ],
  });

async function upload(
  app: FastifyInstance,
  bytes: Buffer,
  fields: Record<string, string> = { level: '7', force_new: 'false' },
  name = 'ondas.pdf',
) {
  const form = new FormData();
  form.append('file', new Blob([new Uint8Array(bytes)], { type: 'application/pdf' }), name);
  for (const [key, value] of Object.entries(fields)) form.append(key, value);
  const encoded = new Response(form);
  return app.inject({
    method: 'POST',
    url: `${BASE}/upload`,
    headers: { ...auth(), 'content-type': encoded.headers.get('content-type')! },
    payload: Buffer.from(await encoded.arrayBuffer()),
  });
}

const pngSize = (png: Buffer) => ({ width: png.readUInt32BE(16), height: png.readUInt32BE(20) });

describe('paper library seeds', () => {
  it('lists three slim papers: a complete one, a failed lecture and an answered one with zooms and a track', async () => {
    const app = await demoPlayerApp(TOKEN);
    const list = (await call(app, 'GET', '')).json();
    assert.equal(list.length, 3);
    for (const entry of list) assert.equal(entry.pages_meta, undefined, 'the list is slim');
    const details = await Promise.all(
      list.map(async (entry: { id: string }) => (await call(app, 'GET', `/${entry.id}`)).json()),
    );
    const failed = details.find((paper) => paper.status === 'LESSON_FAILED');
    assert.ok(failed.grounding.generation.error);
    assert.ok(failed.grounding.generation.sections_failed.length > 0);
    assert.equal(failed.sections.length, 0);
    const answered = details.find((paper) => paper.answered_at);
    assert.equal(answered.zoom_count, 2);
    assert.equal(answered.linked_track_id, 'trk-estatistica');
    assert.equal(answered.answers.length, answered.questions.length);
    const complete = details.find((paper) => paper.status === 'READY' && !paper.answered_at);
    assert.equal(complete.source_kind, 'arxiv');
    for (const section of complete.sections) {
      assert.ok(section.pages.length >= 1 && section.pages.length <= 3);
      for (const step of section.presentation_steps) {
        assert.equal(step.agent_annotations.length, 1);
        const block = complete.pages_meta[step.page - 1].blocks.find(
          (b: { bbox: number[] }) => b.bbox[0] === step.camera.x && b.bbox[1] === step.camera.y,
        );
        assert.ok(block, 'the camera is a block box');
      }
    }
    // The seeds are long enough for a lecture of several sections, and their summaries are filled.
    for (const paper of details) assert.ok(paper.page_count >= 3, `${paper.title}: ${paper.page_count} pages`);
    for (const paper of details.filter((p) => p.status === 'READY')) {
      assert.ok(paper.sections.length >= 3, `${paper.title}: ${paper.sections.length} sections`);
      assert.equal(paper.summary_5c.contributions.length, 3, paper.title);
      for (const text of paper.summary_5c.contributions) assert.ok(text.length > 20, text);
    }
    const names = complete.prerequisites_dag.map((p: { name: string }) => p.name);
    assert.ok(names.length >= 5 && names.length <= 8);
    for (const pre of complete.prerequisites_dag.slice(1)) assert.ok(names.includes(pre.parents[0]));
    assert.equal(complete.questions.length, 5);
    for (const q of complete.questions) assert.ok(q.concepts.every((c: string) => names.includes(c)));
  });

  it("gives a new account an empty library and hides other accounts' papers", async () => {
    const app = await demoPlayerApp(TOKEN);
    const [first] = (await call(app, 'GET', '')).json();
    await app.inject({
      method: 'POST',
      url: '/__test/sessions',
      payload: { token: 'other', user_id: 'u-other', email: 'o@q.app', name: 'O' },
    });
    assert.deepEqual((await call(app, 'GET', '', undefined, 'other')).json(), []);
    assert.equal((await call(app, 'GET', `/${first.id}`, undefined, 'other')).statusCode, 404);
    assert.equal((await call(app, 'GET', '', undefined, 'nope')).statusCode, 401);
  });
});

describe('importing and reading a PDF', () => {
  it('extracts blocks, renders page images at the asked scale, serves the PDF and deletes', async () => {
    const app = await demoPlayerApp(TOKEN);
    const bytes = smallPdf();
    const res = await upload(app, bytes);
    assert.equal(res.statusCode, 201, res.body);
    const paper = res.json();
    assert.equal(paper.title, 'Ondas em Cordas Vibrantes');
    assert.equal(paper.level, 7);
    assert.equal(paper.pdf_filename, 'ondas.pdf');
    assert.equal(paper.page_count, 1);
    const blocks = paper.pages_meta[0].blocks;
    const wave = blocks.find((b: { text: string }) => b.text.startsWith('A equação da onda'));
    assert.ok(wave, 'accented text survives extraction');
    for (const value of wave.bbox) assert.ok(value >= 0 && value <= 1 && Math.round(value * 1e4) === value * 1e4);
    assert.ok(wave.bbox[0] < wave.bbox[2] && wave.bbox[1] < wave.bbox[3]);

    const image = await call(app, 'GET', `/${paper.id}/pages/1.png?scale=2`);
    assert.equal(image.statusCode, 200);
    assert.equal(image.headers['content-type'], 'image/png');
    assert.deepEqual(pngSize(image.rawPayload), { width: 1224, height: 1584 });
    assert.equal((await call(app, 'GET', `/${paper.id}/pages/2.png`)).statusCode, 404);
    assert.equal((await call(app, 'GET', `/${paper.id}/pages/x.png`)).statusCode, 404);

    const pdf = await call(app, 'GET', `/${paper.id}/pdf`);
    assert.equal(pdf.headers['content-type'], 'application/pdf');
    assert.ok(pdf.rawPayload.equals(bytes));

    assert.equal(
      (await upload(app, bytes)).json().id,
      paper.id,
      'the same file without force_new answers the same paper',
    );
    assert.notEqual((await upload(app, bytes, { force_new: 'true' })).json().id, paper.id);

    assert.equal((await call(app, 'DELETE', `/${paper.id}`)).statusCode, 204);
    assert.equal((await call(app, 'GET', `/${paper.id}`)).statusCode, 404);
    assert.equal((await call(app, 'GET', '')).json().length, 4);
  });

  it('refuses what is not a readable PDF and what passes 50 MB', async () => {
    const app = await demoPlayerApp(TOKEN);
    const notPdf = await upload(app, Buffer.from('olá, não sou um PDF'));
    assert.equal(notPdf.statusCode, 422);
    assert.match(notPdf.json().detail, /PDF/);
    const broken = await upload(app, Buffer.from('%PDF-1.4\nlixo sem estrutura'));
    assert.equal(broken.statusCode, 422);
    const big = await upload(app, Buffer.concat([Buffer.from('%PDF-1.4\n'), Buffer.alloc(UPLOAD_MAX_BYTES)]));
    assert.equal(big.statusCode, 413);
    assert.match(big.json().detail, /50 MB/);
    const json = await call(app, 'POST', '/upload', { file: 'x' });
    assert.equal(json.statusCode, 415);
    assert.equal((await call(app, 'GET', '')).json().length, 3, 'nothing was filed');
  });

  it("imports the arXiv table's papers by id or link and answers 404 for others", async () => {
    const app = await demoPlayerApp(TOKEN);
    const byLink = await call(app, 'POST', '/arxiv', {
      arxiv: ' https://arxiv.org/abs/2312.04567v2 ',
      level: 3,
      force_new: false,
    });
    assert.equal(byLink.statusCode, 201, byLink.body);
    assert.equal(byLink.json().arxiv_id, '2312.04567');
    assert.equal(byLink.json().source_kind, 'arxiv');
    const unknown = await call(app, 'POST', '/arxiv', { arxiv: '9999.99999', level: 5, force_new: false });
    assert.equal(unknown.statusCode, 404);
    assert.match(unknown.json().detail, /arXiv não encontrado/);
    assert.equal((await call(app, 'POST', '/arxiv', { arxiv: '  ' })).statusCode, 422);
  });

  it('fails the next lecture on request, and regenerating writes it', async () => {
    const app = await demoPlayerApp(TOKEN);
    await app.inject({
      method: 'POST',
      url: '/__test/papers/fail-lecture',
      payload: { message: 'Sem créditos de geração.' },
    });
    const paper = (await upload(app, smallPdf('Outro'))).json();
    assert.equal(paper.status, 'LESSON_FAILED');
    assert.equal(paper.grounding.generation.error, 'Sem créditos de geração.');
    assert.equal((await call(app, 'POST', `/${paper.id}/regenerate`)).statusCode, 200);
    const again = (await call(app, 'GET', `/${paper.id}`)).json();
    assert.equal(again.status, 'READY');
    assert.ok(again.sections.length > 0);
    await app.inject({
      method: 'POST',
      url: '/__test/papers/fail-import',
      payload: { message: 'Extração indisponível.' },
    });
    const refused = await upload(app, smallPdf('Terceiro'));
    assert.equal(refused.statusCode, 422);
    assert.equal(refused.json().detail, 'Extração indisponível.');
  });

  it('makes a synthetic 500-page paper of about 20 000 blocks', async () => {
    const app = await demoPlayerApp(TOKEN);
    const made = await app.inject({
      method: 'POST',
      url: '/__test/papers/large',
      payload: { user_id: 'u-demo', pages: 500 },
    });
    const paper = (await call(app, 'GET', `/${made.json().id}`)).json();
    assert.equal(paper.page_count, 500);
    assert.equal(
      paper.pages_meta.reduce((n: number, p: { blocks: unknown[] }) => n + p.blocks.length, 0),
      20_000,
    );
    const image = await call(app, 'GET', `/${paper.id}/pages/437.png?scale=1`);
    assert.deepEqual(pngSize(image.rawPayload), { width: 612, height: 792 });
  });

  it('copies the first paper into a long library whose copies delete without touching the original', async () => {
    const app = await demoPlayerApp(TOKEN);
    const made = await app.inject({
      method: 'POST',
      url: '/__test/papers/copies',
      payload: { user_id: 'u-demo', count: 200 },
    });
    assert.equal(made.json().count, 203);
    const list = (await call(app, 'GET', '')).json();
    assert.equal(new Set(list.map((p: { id: string }) => p.id)).size, 203);
    const copy = list.find((p: { title: string }) => p.title.endsWith('(cópia 7)'));
    assert.equal((await call(app, 'DELETE', `/${copy.id}`)).statusCode, 204);
    assert.equal((await call(app, 'GET', `/${list[0].id}/pages/1.png?scale=1`)).statusCode, 200);
  });
});

describe('annotations', () => {
  const ink = {
    id: 'usr-1-abcde',
    kind: 'ink',
    page: 2,
    rect: [0.1, 0.1, 0.2, 0.2],
    points: [
      [0.1, 0.1, 0.5],
      [0.2, 0.2, 0.5],
    ],
    color: '#f3b34c',
  };

  it('stores the whole list and refuses bad shapes and lists over 2 MB', async () => {
    const app = await demoPlayerApp(TOKEN);
    const [first] = (await call(app, 'GET', '')).json();
    const saved = await call(app, 'PATCH', `/${first.id}/annotations`, { user_annotations: [ink] });
    assert.equal(saved.statusCode, 200, saved.body);
    assert.deepEqual((await call(app, 'GET', `/${first.id}`)).json().user_annotations, [ink]);
    const huge = {
      user_annotations: Array.from({ length: 3000 }, (_, i) => ({ ...ink, id: `usr-${i}`, text: 'x'.repeat(900) })),
    };
    assert.equal((await call(app, 'PATCH', `/${first.id}/annotations`, huge)).statusCode, 413);
    assert.equal((await call(app, 'PATCH', `/${first.id}/annotations`, { user_annotations: 'x' })).statusCode, 422);
    assert.deepEqual(
      (await call(app, 'GET', `/${first.id}`)).json().user_annotations,
      [ink],
      'a refusal keeps the list',
    );
  });

  const bad: [string, unknown][] = [
    ['no id', { kind: 'note' }],
    ['unknown kind', { id: 'a', kind: 'circle' }],
    ['page 0', { id: 'a', kind: 'note', page: 0 }],
    ['rect of three', { id: 'a', kind: 'note', rect: [0, 0, 1] }],
    ['rect with text', { id: 'a', kind: 'note', rect: [0, 0, 1, 'x'] }],
    ['points not triples', { id: 'a', kind: 'ink', points: [[0, 0]] }],
    ['text not a string', { id: 'a', kind: 'note', text: 3 }],
  ];
  for (const [name, item] of bad) {
    it(`refuses an annotation with ${name}`, () => {
      const checked = checkAnnotations({ user_annotations: [item] });
      assert.equal(checked.ok, false);
    });
  }
});

describe('reading pdftotext output', () => {
  it('turns blocks into page fractions and decodes entities', () => {
    const pages = parseBboxLayout(
      '<page width="600" height="800"><flow><block xMin="60" yMin="80" xMax="540" yMax="120"><line><word>A&amp;B</word><word>&lt;x&gt;</word></line></block>' +
        '<block xMin="0" yMin="0" xMax="10" yMax="10"><line></line></block></flow></page><page width="600" height="800"></page>',
    );
    assert.equal(pages.length, 2);
    assert.deepEqual(pages[0]!.blocks, [{ id: 'p1-b1', bbox: [0.1, 0.1, 0.9, 0.15], text: 'A&B <x>' }]);
    assert.deepEqual(pages[1]!.blocks, []);
  });
});

describe('the scripted lecture', () => {
  it('fills three contributions from the text when the paper has a single section', () => {
    const texts = [
      'Primeiro parágrafo com a ideia central do artigo. E mais detalhes.',
      'Segundo parágrafo com um método que mede a entropia do texto.',
      'Terceiro parágrafo com o resultado medido em bits por caractere.',
      'Quarto parágrafo com os limites do estudo e o que fica para depois.',
    ];
    const blocks = texts.map((text, i) => ({
      id: `p1-b${i + 1}`,
      bbox: [0.1, 0.1 + i * 0.1, 0.9, 0.15 + i * 0.1] as [number, number, number, number],
      text,
    }));
    const lecture = writeLecture([{ page: 1, width: 612, height: 792, blocks }], 1, 5);
    assert.equal(lecture.sections.length, 1);
    const contributions = lecture.summary_5c.contributions;
    assert.equal(contributions.length, 3);
    assert.equal(new Set(contributions).size, 3);
    assert.ok(!contributions.includes(lecture.sections[0]!.key_takeaway));
  });
});
