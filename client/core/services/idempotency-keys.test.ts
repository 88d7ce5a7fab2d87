import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAppStorage, createMemoryStorage, type AppStorage } from '../storage';
import { createIdempotencyKeys, IDEMPOTENCY_PREFIX, randomKey, type IdempotencyKeys } from './idempotency-keys';
import { every } from './poll-delays';
import { createPollRegistry } from './poll-job';

const PURPOSE = 'lesson:u1:t1';

const memoryAppStorage = (): AppStorage => {
  const held = createMemoryStorage();
  return createAppStorage(() => held);
};

function setup(storage: AppStorage = memoryAppStorage()) {
  let made = 0;
  const open = () => createIdempotencyKeys({ storage, newKey: () => `key-${++made}` });
  return { storage, open };
}

/** The steps of a case, on the keys of one program run; `restart` opens a fresh one on the same storage. */
type Step =
  | { do: 'key'; expect: string }
  | { do: 'produced'; job: string }
  | { do: 'finished'; job: string; expect: boolean }
  | { do: 'restart' };

describe('idempotency keys', () => {
  it.each<[string, Step[]]>([
    [
      'a start resent after a lost answer reuses the key',
      [
        { do: 'key', expect: 'key-1' },
        { do: 'key', expect: 'key-1' },
      ],
    ],
    [
      'the key survives a restart until its job is seen finished',
      [
        { do: 'key', expect: 'key-1' },
        { do: 'restart' },
        { do: 'key', expect: 'key-1' },
        { do: 'produced', job: 'op-7' },
        { do: 'restart' },
        { do: 'finished', job: 'op-7', expect: true },
        { do: 'key', expect: 'key-2' },
      ],
    ],
    [
      'a finished job the key did not produce leaves the key',
      [
        { do: 'key', expect: 'key-1' },
        { do: 'produced', job: 'op-7' },
        { do: 'finished', job: 'op-6', expect: false },
        { do: 'key', expect: 'key-1' },
      ],
    ],
    [
      'a job seen finished before the key is known to have produced it leaves the key',
      [
        { do: 'key', expect: 'key-1' },
        { do: 'finished', job: 'op-7', expect: false },
        { do: 'key', expect: 'key-1' },
      ],
    ],
    ['finishing with no key kept is nothing', [{ do: 'finished', job: 'op-7', expect: false }]],
  ])('%s', (_case, steps) => {
    const { open } = setup();
    let keys: IdempotencyKeys = open();
    for (const step of steps) {
      if (step.do === 'key') expect(keys.keyFor(PURPOSE)).toBe(step.expect);
      else if (step.do === 'produced') keys.produced(PURPOSE, step.job);
      else if (step.do === 'finished') expect(keys.finished(PURPOSE, step.job)).toBe(step.expect);
      else keys = open();
    }
  });

  it('keeps purposes apart', () => {
    const keys = setup().open();
    expect([keys.keyFor('lesson:u1:t1'), keys.keyFor('lesson:u1:t2'), keys.keyFor('lesson:u1:t1')]).toEqual([
      'key-1',
      'key-2',
      'key-1',
    ]);
  });

  it.each<[string, string | null, string]>([
    ['nothing stored', null, 'key-1'],
    [
      'the key as plain text, as another writer stores it',
      'f3b1c0de-0000-4000-8000-000000000001',
      'f3b1c0de-0000-4000-8000-000000000001',
    ],
    ['JSON with a key and a job', '{"key":"k-stored","jobId":"op-1"}', 'k-stored'],
    ['JSON without a key', '{"jobId":"op-1"}', 'key-1'],
    ['unreadable text', '{"key":', 'key-1'],
  ])('reads %s', (_case, stored, key) => {
    const { storage, open } = setup();
    if (stored !== null) storage.set(IDEMPOTENCY_PREFIX + PURPOSE, stored);
    expect(open().keyFor(PURPOSE)).toBe(key);
  });

  it('keeps the key in memory when the storage refuses it', () => {
    const refusing: AppStorage = { ...memoryAppStorage(), set: () => false };
    const keys = setup(refusing).open();
    expect([keys.keyFor(PURPOSE), keys.keyFor(PURPOSE)]).toEqual(['key-1', 'key-1']);
  });

  it('makes a UUID, or 32 hexadecimal digits where there is no UUID generator', () => {
    expect(randomKey()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    const filled = randomKey({
      getRandomValues: <T extends ArrayBufferView | null>(array: T) => {
        (array as unknown as Uint8Array).fill(0x0b);
        return array;
      },
    });
    expect(filled).toBe('0b'.repeat(16));
  });
});

describe('idempotency keys with the poll loop', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('a start whose answer was lost is resent with the same key; the key goes once its job is seen done', async () => {
    const { open } = setup();
    const keys = open();
    const sent: string[] = [];
    let answers = 0;
    const start = async () => {
      const key = keys.keyFor(PURPOSE);
      sent.push(key);
      if (sent.length === 1) throw new TypeError('fetch failed'); // the service started it, the answer was lost
      keys.produced(PURPOSE, 'op-7');
      return 'op-7';
    };
    await expect(start()).rejects.toThrow();
    const jobId = await start();
    const job = createPollRegistry().start({
      jobId,
      poll: async () => ({ done: ++answers >= 3 }),
      isDone: (answer) => answer.done,
      delay: every(1500),
    });
    job.subscribe((event) => {
      if (event.type === 'end' && event.end.state === 'done') keys.finished(PURPOSE, jobId);
    });
    await vi.advanceTimersByTimeAsync(1500);
    expect(keys.keyFor(PURPOSE)).toBe('key-1'); // still running
    await vi.advanceTimersByTimeAsync(1500);
    expect(sent).toEqual(['key-1', 'key-1']);
    expect(keys.keyFor(PURPOSE)).toBe('key-2');
  });
});
