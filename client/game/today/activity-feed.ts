// The Activity feed: what the service just reported (live events, newest
// first) above the latest entries of the points log.
import { hourMinute } from '../../core/base';
import { SYNC, type LiveEvent } from '../../core/live';
import type { ExpLogEntry } from '../game-types';

export interface FeedEntry {
  id: string;
  /** "HH:MM", or "·" when unknown. */
  time: string;
  text: string;
  detail?: string;
  /** A CSS colour, as a custom property reference. */
  colour: string;
}

export const LIVE_ENTRIES_KEPT = 6;
export const FEED_LENGTH = 8;

const text = (value: unknown): string | null =>
  typeof value === 'string' && value !== '' ? value : typeof value === 'number' ? String(value) : null;

const firstOf = (metadata: Record<string, unknown>, ...keys: string[]): string | null => {
  for (const key of keys) {
    const value = text(metadata[key]);
    if (value !== null) return value;
  }
  return null;
};

const failedMission = (event: LiveEvent) =>
  event.event_type === 'MISSION' && event.event === 'RESOLVED' && event.metadata.success === false;

function liveText(event: LiveEvent): string {
  const meta = event.metadata;
  const name = firstOf(meta, 'name', 'card_name', 'title', 'shadow_name') ?? '';
  const named = name || 'Automação';
  switch (`${event.event_type}.${event.event}`) {
    case 'CARD.COMPLETED':
      return `Tarefa “${name}” concluído`;
    case 'CARD.CREATED':
      return `Nova tarefa: “${name}”`;
    case 'CARD.MOVED':
      return `Tarefa “${name}” moveu de lista`;
    case 'SHADOW.EXTRACTED':
      return `Nova automação disponível: ${name}`;
    case 'SHADOW.PROMOTED':
      return `${name} ascendeu ao rank ${firstOf(meta, 'to_rank') ?? '?'}`;
    case 'SHADOW.BULK_INVOKED':
      return `${firstOf(meta, 'invoked') ?? ''} automações ativadas`;
    case 'MISSION.RESOLVED':
      return failedMission(event) ? `${named} falhou na missão` : `${named} retornou de missão`;
    case 'MISSION.DEPLOYED':
      return `${named} partiu em missão`;
    case 'INVENTORY.ITEM_OBTAINED': {
      const rarity = firstOf(meta, 'rarity');
      return `Item: ${name}${rarity ? ` (${rarity})` : ''}`;
    }
    case 'LEVEL.UP':
      return `Nível ${firstOf(meta, 'to', 'level') ?? ''} alcançado`;
    case 'RANK.UP':
      return `Ascensão ao rank ${firstOf(meta, 'to_rank', 'rank') ?? '?'}`;
    case 'CLASS.UP':
      return `Nova classe: ${firstOf(meta, 'to_class', 'player_class') ?? '?'}`;
    case 'PENALTY.APPLIED':
      return `Penalidade aplicada: ${firstOf(meta, 'penalty_type') ?? ''}`;
    case 'POMODORO.COMPLETED':
      return `Sessão de foco de ${firstOf(meta, 'logged_minutes') ?? '?'}min concluída`;
    case 'QUEST.COMPLETED':
      return `Meta concluída: “${name}”`;
    case 'QUEST.CREATED':
      return `Nova meta: “${name}”`;
    case 'DAILY.PENALTY':
      return 'Sobrevivência falhou: VIT sofreu dano';
    default:
      return `${event.event_type} · ${event.event}`;
  }
}

const ACCENT = 'var(--color-accent-400)';
const COLOURS: Record<string, string> = {
  EXP: ACCENT,
  LEVEL: ACCENT,
  CLASS: ACCENT,
  CARD: ACCENT,
  QUEST: ACCENT,
  POMODORO: ACCENT,
  SPRINT: ACCENT,
  RANK: 'var(--gold)',
  INVENTORY: 'var(--gold)',
  ECONOMY: 'var(--gold)',
  SHADOW: 'var(--ok)',
  MISSION: 'var(--ok)',
  PENALTY: 'var(--bad)',
  DAILY: 'var(--warn)',
  STAMINA: 'var(--warn)',
};

let unnamedEvents = 0;

/** An event's id; one with neither id nor time cannot be recognised again and gets a fresh one. */
function eventId(event: LiveEvent, createdAt: string | null): string {
  const id = text(event.id);
  if (id !== null) return id;
  if (createdAt !== null) return `${createdAt}-${event.event_type}.${event.event}`;
  unnamedEvents += 1;
  return `local-${unnamedEvents}-${event.event_type}.${event.event}`;
}

/** The feed entry of a live event; none for "SYNC", which only asks for a reload. */
export function liveEntry(event: LiveEvent, now: Date): FeedEntry | null {
  if (event.event_type === SYNC) return null;
  const createdAt = text(event.created_at);
  return {
    id: eventId(event, createdAt),
    time: hourMinute(createdAt) ?? (hourMinute(now) as string),
    text: liveText(event),
    colour: failedMission(event) ? 'var(--bad)' : (COLOURS[event.event_type] ?? 'var(--color-neutral-400)'),
  };
}

/** The live entries with `entry` first; an event seen before (same id) is not repeated. */
export function addLiveEntry(entries: readonly FeedEntry[], entry: FeedEntry): FeedEntry[] {
  if (entries.some((known) => known.id === entry.id)) return entries as FeedEntry[];
  return [entry, ...entries].slice(0, LIVE_ENTRIES_KEPT);
}

export function logEntry(entry: ExpLogEntry): FeedEntry {
  const amount = typeof entry.amount === 'number' && Number.isFinite(entry.amount) ? entry.amount : 0;
  // A loss reads "VIT -1", not "VIT +-1".
  const gains = Object.entries(entry.attributes_affected ?? {}).map(
    ([code, gain]) => `${code} ${typeof gain === 'number' && gain < 0 ? '' : '+'}${gain}`,
  );
  return {
    id: `exp-${entry.id ?? ''}`,
    time: hourMinute(entry.created_at) ?? '·',
    text: entry.source_detail || entry.source || 'Movimentação de pontos',
    detail: [`${amount >= 0 ? '+' : ''}${amount} pontos`, ...gains].join(' · '),
    colour: amount >= 0 ? ACCENT : 'var(--bad)',
  };
}

/** Live entries first, then the points log, eight in all. */
export function assembleFeed(live: readonly FeedEntry[], log: readonly ExpLogEntry[]): FeedEntry[] {
  return [...live, ...log.slice(0, FEED_LENGTH).map(logEntry)].slice(0, FEED_LENGTH);
}

/** The toast some events raise; none for the rest. */
export function eventToast(event: LiveEvent): string | null {
  const meta = event.metadata;
  switch (`${event.event_type}.${event.event}`) {
    case 'SHADOW.PROMOTED':
      return `👑 ${firstOf(meta, 'name') ?? 'Automação'} ascendeu ao rank ${firstOf(meta, 'to_rank') ?? '?'}!`;
    case 'MISSION.RESOLVED': {
      const name = firstOf(meta, 'shadow_name') ?? 'Automação';
      return failedMission(event) ? `⚠️ ${name} falhou na missão.` : `✅ ${name} retornou de missão.`;
    }
    case 'INVENTORY.ITEM_OBTAINED':
      return `🎁 Item: ${firstOf(meta, 'name') ?? 'novo item'} (${firstOf(meta, 'rarity') ?? '?'})`;
    default:
      return null;
  }
}

/** A toast's text for a desktop notification: without its leading emoji. */
export function notificationBody(toast: string): string {
  const blank = toast.indexOf(' ');
  return blank === -1 ? toast : toast.slice(blank + 1);
}
