// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { LiveEvent } from '../../core/live';
import {
  addLiveEntry,
  assembleFeed,
  eventToast,
  liveEntry,
  logEntry,
  notificationBody,
  type FeedEntry,
} from './activity-feed';

const event = (
  type: string,
  name: string,
  metadata: Record<string, unknown> = {},
  extra: Partial<LiveEvent> = {},
): LiveEvent => ({
  event_type: type,
  event: name,
  metadata,
  ...extra,
});
const now = new Date('2026-12-16T14:05:00-03:00');

describe('live entries', () => {
  it.each<[LiveEvent, string, string]>([
    [event('CARD', 'COMPLETED', { card_name: 'Resumo' }), 'Tarefa “Resumo” concluído', 'var(--color-accent-400)'],
    [event('SHADOW', 'PROMOTED', { name: 'Igris', to_rank: 'A' }), 'Igris ascendeu ao rank A', 'var(--ok)'],
    [event('SHADOW', 'PROMOTED', { name: 'Igris' }), 'Igris ascendeu ao rank ?', 'var(--ok)'],
    [event('MISSION', 'RESOLVED', { shadow_name: 'Tusk', success: false }), 'Tusk falhou na missão', 'var(--bad)'],
    [event('MISSION', 'RESOLVED', {}), 'Automação retornou de missão', 'var(--ok)'],
    [event('INVENTORY', 'ITEM_OBTAINED', { name: 'Pena', rarity: 'RARO' }), 'Item: Pena (RARO)', 'var(--gold)'],
    [event('INVENTORY', 'ITEM_OBTAINED', { name: 'Pena' }), 'Item: Pena', 'var(--gold)'],
    [event('LEVEL', 'UP', { level: 13 }), 'Nível 13 alcançado', 'var(--color-accent-400)'],
    [event('RANK', 'UP', {}), 'Ascensão ao rank ?', 'var(--gold)'],
    [
      event('POMODORO', 'COMPLETED', { logged_minutes: 20 }),
      'Sessão de foco de 20min concluída',
      'var(--color-accent-400)',
    ],
    [event('DAILY', 'PENALTY', {}), 'Sobrevivência falhou: VIT sofreu dano', 'var(--warn)'],
    [event('STUDY', 'LESSON_DONE', {}), 'STUDY · LESSON_DONE', 'var(--color-neutral-400)'],
  ])('%j reads "%s"', (live, text, colour) => {
    expect(liveEntry(live, now)).toMatchObject({ text, colour });
  });

  it('takes its id and time from the event, else builds them', () => {
    expect(
      liveEntry(event('EXP', 'GAINED', {}, { id: 'ev-9', created_at: '2026-12-16T12:30:00Z' }), now),
    ).toMatchObject({
      id: 'ev-9',
      time: '09:30',
    });
    expect(liveEntry(event('EXP', 'GAINED', {}, { created_at: '2026-12-16T12:30:00Z' }), now)?.id).toBe(
      '2026-12-16T12:30:00Z-EXP.GAINED',
    );
    // Without id or time two events cannot be told apart, so neither hides the other.
    const first = liveEntry(event('EXP', 'GAINED', {}), now);
    expect(first?.time).toBe('14:05');
    expect(liveEntry(event('EXP', 'GAINED', {}), now)?.id).not.toBe(first?.id);
    expect(liveEntry(event('SYNC', 'REQUIRED', {}), now)).toBeNull();
  });

  it('keeps the six newest live entries, each event once', () => {
    let entries: FeedEntry[] = [];
    for (let index = 1; index <= 7; index += 1) {
      entries = addLiveEntry(entries, liveEntry(event('EXP', 'GAINED', {}, { id: `e${index}` }), now) as FeedEntry);
    }
    entries = addLiveEntry(entries, liveEntry(event('EXP', 'GAINED', {}, { id: 'e5' }), now) as FeedEntry);
    expect(entries.map((entry) => entry.id)).toEqual(['e7', 'e6', 'e5', 'e4', 'e3', 'e2']);
  });
});

describe('feed assembly', () => {
  it('puts six live entries above two of ten log entries', () => {
    let live: FeedEntry[] = [];
    for (let index = 1; index <= 7; index += 1) {
      live = addLiveEntry(
        live,
        liveEntry(event('CARD', 'CREATED', { name: `c${index}` }, { id: `e${index}` }), now) as FeedEntry,
      );
    }
    const log = Array.from({ length: 10 }, (_, index) => ({ id: index, amount: 10 }));
    expect(assembleFeed(live, log).map((entry) => entry.id)).toEqual([
      'e7',
      'e6',
      'e5',
      'e4',
      'e3',
      'e2',
      'exp-0',
      'exp-1',
    ]);
  });

  it.each([
    [
      {
        id: 1,
        amount: 30,
        source_detail: 'Card concluído',
        source: 'CARD',
        attributes_affected: { INT: 2, PER: 1 },
        created_at: '2026-12-16T11:00:00Z',
      },
      {
        id: 'exp-1',
        time: '08:00',
        text: 'Card concluído',
        detail: '+30 pontos · INT +2 · PER +1',
        colour: 'var(--color-accent-400)',
      },
    ],
    [
      { id: 2, amount: -15, source: 'PENALTY', attributes_affected: { VIT: -1 } },
      { time: '·', text: 'PENALTY', detail: '-15 pontos · VIT -1', colour: 'var(--bad)' },
    ],
    [
      { id: 3, amount: 0 },
      { text: 'Movimentação de pontos', detail: '+0 pontos' },
    ],
  ])('reads a log entry %j', (entry, shown) => {
    expect(logEntry(entry)).toMatchObject(shown);
  });
});

describe('event toasts', () => {
  it.each<[LiveEvent, string | null]>([
    [event('SHADOW', 'PROMOTED', { name: 'Igris', to_rank: 'S' }), '👑 Igris ascendeu ao rank S!'],
    [event('MISSION', 'RESOLVED', { shadow_name: 'Tusk', success: false }), '⚠️ Tusk falhou na missão.'],
    [event('MISSION', 'RESOLVED', { success: true }), '✅ Automação retornou de missão.'],
    [event('INVENTORY', 'ITEM_OBTAINED', {}), '🎁 Item: novo item (?)'],
    [event('CARD', 'COMPLETED', {}), null],
  ])('%j toasts %s', (live, toast) => {
    expect(eventToast(live)).toBe(toast);
  });

  it('drops the emoji for the desktop notice', () => {
    expect(notificationBody('⚠️ Tusk falhou na missão.')).toBe('Tusk falhou na missão.');
  });
});
