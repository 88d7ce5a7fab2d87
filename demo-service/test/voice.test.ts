import assert from 'node:assert/strict';
import { Readable } from 'node:stream';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import {
  EMPTY_AUDIO,
  NO_AUDIO,
  NOT_AUDIO,
  ONLY_AUDIO,
  TOO_LARGE,
  UNSUPPORTED_TYPE,
  VOICE_MAX_BYTES,
} from '../src/routes/voice.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { DEMO_TRANSCRIPT } from '../src/voice-answers.ts';
import { demoPlayerApp, makeApp } from './helpers.ts';

const TRANSCRIBE = '/api/v1/voice/transcribe';
const TOKEN = 'tok-voice';

// The first bytes of each container, padded out to a small recording.
const recording = (head: number[], size = 64) => {
  const bytes = new Uint8Array(size);
  bytes.set(head);
  return bytes;
};
const MP4 = recording([0, 0, 0, 0x20, ...Buffer.from('ftypM4A ')]);
const WEBM = recording([0x1a, 0x45, 0xdf, 0xa3]);
const OGG = recording([...Buffer.from('OggS')]);
const PNG = recording([0x89, ...Buffer.from('PNG')]);

const voiceApp = () => demoPlayerApp(TOKEN);

/** Posts a multipart form with one file part, encoded the way a browser's FormData is. */
async function upload(
  app: FastifyInstance,
  {
    bytes,
    type,
    field = 'audio',
    token = TOKEN,
  }: { bytes: Uint8Array<ArrayBuffer>; type: string; field?: string; token?: string },
) {
  const form = new FormData();
  form.append(field, new Blob([bytes], { type }), 'voice');
  const encoded = new Response(form);
  return app.inject({
    method: 'POST',
    url: TRANSCRIBE,
    headers: { authorization: `Bearer ${token}`, 'content-type': encoded.headers.get('content-type')! },
    payload: Buffer.from(await encoded.arrayBuffer()),
  });
}

const setNext = (app: FastifyInstance, payload: object) =>
  app.inject({ method: 'POST', url: '/__test/voice', payload });

describe('POST /voice/transcribe', () => {
  const accepted: Array<[string, Uint8Array<ArrayBuffer>]> = [
    ['audio/mp4', MP4],
    ['audio/mp4; codecs=mp4a', MP4],
    ['audio/webm;codecs=opus', WEBM],
    ['audio/ogg;codecs=opus', OGG],
    ['AUDIO/OGG', OGG],
  ];
  for (const [type, bytes] of accepted) {
    it(`transcribes a ${type} recording with the demo text`, async () => {
      const app = await voiceApp();
      const res = await upload(app, { bytes, type });
      assert.equal(res.statusCode, 200);
      assert.deepEqual(res.json(), { text: DEMO_TRANSCRIPT });
    });
  }

  const refused: Array<[string, { bytes: Uint8Array<ArrayBuffer>; type: string; field?: string }, number, string]> = [
    ['an empty recording', { bytes: new Uint8Array(), type: 'audio/mp4' }, 422, EMPTY_AUDIO],
    ['an image labelled as audio', { bytes: PNG, type: 'audio/mp4' }, 422, NOT_AUDIO],
    ['a WebM recording labelled as MP4', { bytes: WEBM, type: 'audio/mp4' }, 422, NOT_AUDIO],
    ['a format it does not take', { bytes: MP4, type: 'audio/wav' }, 415, UNSUPPORTED_TYPE],
    ['a part with no type', { bytes: MP4, type: '' }, 415, UNSUPPORTED_TYPE],
    ['the recording under another field', { bytes: MP4, type: 'audio/mp4', field: 'file' }, 422, NO_AUDIO],
  ];
  for (const [name, part, status, detail] of refused) {
    it(`refuses ${name} with ${status}`, async () => {
      const app = await voiceApp();
      const res = await upload(app, part);
      assert.equal(res.statusCode, status);
      assert.deepEqual(res.json(), { detail });
    });
  }

  it('takes a recording up to the size limit and refuses one past it with 413', async () => {
    const app = await voiceApp();
    assert.equal(
      (await upload(app, { bytes: recording([...MP4.subarray(0, 8)], VOICE_MAX_BYTES), type: 'audio/mp4' })).statusCode,
      200,
    );
    const tooLarge = await upload(app, {
      bytes: recording([...MP4.subarray(0, 8)], VOICE_MAX_BYTES + 1),
      type: 'audio/mp4',
    });
    assert.equal(tooLarge.statusCode, 413);
    assert.deepEqual(tooLarge.json(), { detail: TOO_LARGE });
  });

  const audio = (form: FormData) => form.append('audio', new Blob([MP4], { type: 'audio/mp4' }), 'voice');
  const note = (form: FormData) => form.append('note', 'x');
  const beyondTheRecording: Array<[string, Array<(form: FormData) => void>]> = [
    ['a text field before the recording', [note, audio]],
    ['a text field after the recording', [audio, note]],
    ['a second recording', [audio, audio]],
    ['a text field alone', [note]],
  ];
  for (const [name, parts] of beyondTheRecording) {
    it(`refuses ${name} with 413`, async () => {
      const app = await voiceApp();
      const form = new FormData();
      for (const add of parts) add(form);
      const encoded = new Response(form);
      const res = await app.inject({
        method: 'POST',
        url: TRANSCRIBE,
        headers: { authorization: `Bearer ${TOKEN}`, 'content-type': encoded.headers.get('content-type')! },
        payload: Buffer.from(await encoded.arrayBuffer()),
      });
      assert.equal(res.statusCode, 413);
      assert.deepEqual(res.json(), { detail: ONLY_AUDIO });
    });
  }

  // A service that reads on past the first field never answers: the timeout fails it.
  it('answers a flood of large text fields at the first one and keeps none of them', { timeout: 60_000 }, async () => {
    const app = await voiceApp();
    const boundary = 'quorvel-flood';
    const fieldCount = 256;
    const field = Buffer.from('a'.repeat(1024 * 1024));
    let answered!: () => void;
    const answer = new Promise<void>((resolve) => (answered = resolve));
    // Large field values live on the heap or, as external strings, beside it.
    const held = () => {
      const { heapUsed, external } = process.memoryUsage();
      return heapUsed + external;
    };
    const heldBefore = held();
    let heldPeak = heldBefore;
    let sent = 0;
    // The body is produced as the service reads it; past the first field it
    // waits for the answer, so a service that reads on looking for the file
    // never answers.
    async function* flood() {
      for (let i = 0; i < fieldCount; i++) {
        yield Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="f${i}"\r\n\r\n`);
        yield field;
        yield Buffer.from('\r\n');
        sent++;
        heldPeak = Math.max(heldPeak, held());
        if (i === 0) await answer;
      }
      yield Buffer.from(`--${boundary}--\r\n`);
    }
    const payload = Readable.from(flood());
    const drained = new Promise((resolve) => payload.on('end', resolve));
    const res = await app.inject({
      method: 'POST',
      url: TRANSCRIBE,
      headers: { authorization: `Bearer ${TOKEN}`, 'content-type': `multipart/form-data; boundary=${boundary}` },
      payload,
    });
    answered();
    assert.equal(res.statusCode, 413);
    assert.deepEqual(res.json(), { detail: ONLY_AUDIO });
    // The rest of the body is read and dropped: memory never holds the
    // 256 MiB of fields (a service keeping them grows by all of it).
    await drained;
    assert.equal(sent, fieldCount);
    assert.ok(
      heldPeak - heldBefore < (fieldCount * field.length) / 4,
      `memory grew by ${Math.round((heldPeak - heldBefore) / 2 ** 20)} MiB`,
    );
  });

  it('refuses a body that is not a multipart form', async () => {
    const app = await voiceApp();
    const res = await app.inject({
      method: 'POST',
      url: TRANSCRIBE,
      headers: { authorization: `Bearer ${TOKEN}`, 'content-type': 'application/json' },
      payload: '{"audio":"AAAA"}',
    });
    assert.equal(res.statusCode, 415);
    assert.deepEqual(res.json(), { detail: NO_AUDIO });
  });

  it('needs a session', async () => {
    const app = await voiceApp();
    const res = await upload(app, { bytes: MP4, type: 'audio/mp4', token: 'tok-unknown' });
    assert.equal(res.statusCode, 401);
  });
});

describe('/__test/voice', () => {
  it('sets the next answer only: a text, then a failure, then the demo text again', async () => {
    const app = await voiceApp();
    assert.equal((await setNext(app, { text: 'comprar pão' })).statusCode, 204);
    // An upload refused by the checks does not use up the answer.
    assert.equal((await upload(app, { bytes: PNG, type: 'audio/mp4' })).statusCode, 422);
    assert.deepEqual((await upload(app, { bytes: MP4, type: 'audio/mp4' })).json(), { text: 'comprar pão' });

    assert.equal((await setNext(app, { status: 503, detail: 'Transcrição indisponível.' })).statusCode, 204);
    const failed = await upload(app, { bytes: MP4, type: 'audio/mp4' });
    assert.equal(failed.statusCode, 503);
    assert.deepEqual(failed.json(), { detail: 'Transcrição indisponível.' });

    assert.deepEqual((await upload(app, { bytes: MP4, type: 'audio/mp4' })).json(), { text: DEMO_TRANSCRIPT });
  });

  it('is cleared by reset', async () => {
    const app = await voiceApp();
    await setNext(app, { text: 'esquecido' });
    await app.inject({ method: 'POST', url: '/__test/reset' });
    await app.inject({
      method: 'POST',
      url: '/__test/sessions',
      payload: { token: TOKEN, user_id: DEMO_ACCOUNT.user_id, email: DEMO_ACCOUNT.email, name: DEMO_ACCOUNT.name },
    });
    assert.deepEqual((await upload(app, { bytes: MP4, type: 'audio/mp4' })).json(), { text: DEMO_TRANSCRIPT });
  });

  const invalid: Array<[string, object]> = [
    ['nothing', {}],
    ['a status without a detail', { status: 500 }],
    ['a status below 400', { status: 200, detail: 'ok' }],
    ['a text and a failure at once', { text: 'a', status: 500, detail: 'b' }],
  ];
  for (const [name, payload] of invalid) {
    it(`rejects ${name} with 422`, async () => {
      const app = await voiceApp();
      assert.equal((await setNext(app, payload)).statusCode, 422);
      assert.deepEqual((await upload(app, { bytes: MP4, type: 'audio/mp4' })).json(), { text: DEMO_TRANSCRIPT });
    });
  }

  it('is absent without test mode', async () => {
    const app = await makeApp();
    assert.equal((await setNext(app, { text: 'x' })).statusCode, 404);
  });
});
