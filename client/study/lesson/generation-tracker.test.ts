import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api';
import { createIdempotencyKeys, createPollRegistry } from '../../core/services';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import { manualClock, scriptedStudyApi } from '../testing';
import { CONNECTION_LOST, createGenerationTracker } from './generation-tracker';

const tick = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};

function setup(storage = createAppStorage(() => localStore)) {
  const scripted = scriptedStudyApi();
  const clock = manualClock();
  const successes: string[] = [];
  let failSuccess = false;
  let n = 0;
  const keys = createIdempotencyKeys({ storage, storageKey: (purpose) => purpose, newKey: () => `key-${++n}` });
  const tracker = createGenerationTracker({
    api: scripted.api,
    keys,
    userId: () => 'u1',
    registry: createPollRegistry(),
    timers: clock.timers,
    onSuccess: async (_track, operation) => {
      successes.push(String(operation.operation_id));
      if (failSuccess) throw new Error('falhou');
    },
  });
  return {
    ...scripted,
    clock,
    tracker,
    storage,
    successes,
    failSuccessStep: (value: boolean) => (failSuccess = value),
    advance: (ms: number) => clock.advance(ms, tick),
    polls: () => scripted.calls.filter((call) => call.startsWith('latest-generation')).length,
  };
}
let localStore: Storage = createMemoryStorage();
const freshStorage = () => {
  const held = createMemoryStorage();
  return createAppStorage(() => held);
};

const op = (fields: Record<string, unknown>) => ({ kind: 'GENERATE_LESSON', track_id: 't1', ...fields });
const conflict = (detail: unknown) => new ApiError('Já existe', 409, detail);

describe('following the selected track', () => {
  it.each([
    ['absent', undefined, 2000],
    ['0', 0, 2000],
    ['10', 10, 10_000],
  ])('polls an active operation again after max(2 s, the hint): hint %s', async (_name, hint, wait) => {
    const t = setup();
    t.always('latest-generation', () => op({ operation_id: 'op1', status: 'RUNNING', poll_after_seconds: hint }));
    t.tracker.follow('t1');
    await tick();
    expect(t.polls()).toBe(1);
    await t.advance(wait - 1);
    expect(t.polls()).toBe(1);
    await t.advance(1);
    expect(t.polls()).toBe(2);
  });

  it('shows the connection message and retries after 5 s; 401 ends quietly and nothing polls after', async () => {
    const t = setup();
    t.tracker.follow('t1');
    t.settle('latest-generation t1', new ApiError('Sem conexão', 0), true);
    await tick();
    expect(t.tracker.state().connection).toBe(CONNECTION_LOST);
    await t.advance(4999);
    expect(t.polls()).toBe(1);
    await t.advance(1);
    t.settle('latest-generation t1', op({ operation_id: 'op1', status: 'QUEUED' }));
    await tick();
    expect(t.tracker.state().connection).toBeNull();
    await t.advance(2000);
    t.settle('latest-generation t1', new ApiError('Saiu', 401), true);
    await tick();
    expect(t.clock.pending()).toBe(0);
    expect(t.tracker.state().connection).toBeNull();
  });

  it('runs the success step once per operation, again 5 s after it fails, and then stops polling', async () => {
    const t = setup();
    t.failSuccessStep(true);
    t.always('latest-generation', () => op({ operation_id: 'op9', status: 'SUCCEEDED' }));
    t.tracker.follow('t1');
    await tick();
    expect(t.successes).toEqual(['op9']);
    t.failSuccessStep(false);
    await t.advance(5000);
    expect(t.successes).toEqual(['op9', 'op9']);
    t.tracker.refresh();
    await tick();
    expect(t.successes).toEqual(['op9', 'op9']);
    expect(t.clock.pending()).toBe(0);
  });

  it('runs one loop after many track switches', async () => {
    const t = setup();
    t.always('latest-generation', () => op({ operation_id: 'op1', status: 'RUNNING' }));
    for (const track of ['t1', 't2', 't3', 't1', 't2']) t.tracker.follow(track);
    await tick();
    t.calls.length = 0;
    await t.advance(2000 * 5);
    expect(t.calls).toEqual(Array(5).fill('latest-generation t2'));
    expect(t.clock.pending()).toBe(1);
    t.tracker.follow(null);
    expect(t.clock.pending()).toBe(0);
  });
});

describe('starting a generation', () => {
  it('sends one start for a double click, with the key stored under the track before the request', async () => {
    localStore = createMemoryStorage();
    const t = setup();
    let latest: unknown = null;
    t.always('latest-generation', () => latest);
    t.tracker.follow('t1');
    await tick();
    const first = t.tracker.start('t1');
    const second = t.tracker.start('t1');
    expect(t.tracker.state().starting).toBe(true);
    expect(t.calls.filter((call) => call.startsWith('start-lesson'))).toEqual(['start-lesson t1 key-1']);
    expect(JSON.parse(t.storage.get('study-generation:u1:t1') ?? 'null')).toEqual({ key: 'key-1' });
    latest = op({ operation_id: 'op1', status: 'QUEUED' });
    t.settle('start-lesson t1 key-1', latest);
    expect(await first).toEqual(await second);
    expect(JSON.parse(t.storage.get('study-generation:u1:t1') ?? 'null')).toEqual({ key: 'key-1', jobId: 'op1' });
    // An active operation is returned without a request.
    await t.tracker.start('t1');
    expect(t.calls.filter((call) => call.startsWith('start-lesson'))).toHaveLength(1);
  });

  it('resends the same key after a lost answer and a reload', async () => {
    localStore = createMemoryStorage();
    const before = setup();
    const lost = before.tracker.start('t1');
    before.settle('start-lesson t1 key-1', new ApiError('Sem conexão', 0), true);
    await expect(lost).rejects.toThrow('Sem conexão');
    before.tracker.dispose();

    const after = setup();
    void after.tracker.start('t1');
    expect(after.calls).toContain('start-lesson t1 key-1');
  });

  it('follows a 409 naming this track’s generation, and raises one naming another track', async () => {
    const t = setup(freshStorage());
    t.always('start-lesson', () => {
      throw conflict({ operation_id: 'op7', message: 'Já existe' });
    });
    t.always('operation', () => op({ operation_id: 'op7', status: 'RUNNING' }));
    await expect(t.tracker.start('t1')).resolves.toMatchObject({ operation_id: 'op7' });
    await expect(t.tracker.start('t2')).rejects.toThrow('Já existe');
  });

  it('resumes a failed operation, and starts anew with a new key when the resume is refused', async () => {
    const t = setup(freshStorage());
    t.always('latest-generation', () => op({ operation_id: 'op1', status: 'FAILED' }));
    t.tracker.follow('t1');
    await tick();
    const started = t.tracker.start('t1');
    await tick();
    t.settle('resume op1', new ApiError('Não pode', 410), true);
    await tick();
    t.settle('start-lesson t1 key-1', op({ operation_id: 'op2', status: 'QUEUED' }));
    await expect(started).resolves.toMatchObject({ operation_id: 'op2' });
  });

  it('retires the key once its operation is seen finished, and never lets a finished key stand for a click', async () => {
    const storage = freshStorage();
    storage.set('study-generation:u1:t1', 'old-key');
    const t = setup(storage);
    // A start before the first poll, with the key of an operation already over.
    const started = t.tracker.start('t1');
    t.settle('start-lesson t1 old-key', op({ operation_id: 'op0', status: 'SUCCEEDED' }));
    await tick();
    t.settle('start-lesson t1 key-1', op({ operation_id: 'op1', status: 'QUEUED' }));
    await expect(started).resolves.toMatchObject({ operation_id: 'op1' });

    t.tracker.follow('t1');
    t.settle('latest-generation t1', op({ operation_id: 'op1', status: 'SUCCEEDED' }));
    await tick();
    expect(storage.get('study-generation:u1:t1')).toBeNull();
  });
});
