// The progress summary, computed from the account's own records on every read:
// its notes, its board and points log, and its quests. Nothing is stored for it,
// so a new note or a finished card moves the figures at once.

import type { AccountData, BoardCard } from './account-data.ts';
import { COMPLETION_POINTS } from './board.ts';
import type { ExpLogEntry } from './game-records.ts';
import { saoPauloDate, saoPauloWeekStart } from './sao-paulo-time.ts';

const DAY_MS = 24 * 60 * 60 * 1000;
export const QUEST_TIMELINE_DAYS = 30;
export const NOTE_ACTIVITY_DAYS = 30;
export const VELOCITY_SPRINTS = 6;

/** What the summary reads of a note; notes are another group's records and are read defensively. */
interface NoteFacts {
  category: string;
  pinned: boolean;
  tags: string[];
  created_at: string | null;
  updated_at: string | null;
}

const text = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);
const finite = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** The account's notes, when it keeps any; an absent or odd list counts as none. */
function notesOf(data: AccountData): NoteFacts[] {
  const list = (data as unknown as { notes?: unknown }).notes;
  const items = Array.isArray(list) ? list : [];
  return items
    .filter((item): item is Record<string, unknown> => typeof item === 'object' && item !== null)
    .map((item) => ({
      category: text(item.category) ?? 'geral',
      pinned: item.pinned === true,
      tags: Array.isArray(item.tags)
        ? item.tags.filter((tag): tag is string => typeof tag === 'string' && tag !== '')
        : [],
      created_at: text(item.created_at),
      updated_at: text(item.updated_at),
    }));
}

/** The São Paulo dates of the `days` days ending today, oldest first. */
function lastDays(now: Date, days: number): string[] {
  return Array.from({ length: days }, (_, index) =>
    saoPauloDate(new Date(now.getTime() - (days - 1 - index) * DAY_MS)),
  );
}

const dayOf = (iso: string | null): string | null => {
  if (iso === null) return null;
  const moment = new Date(iso);
  return Number.isNaN(moment.getTime()) ? null : saoPauloDate(moment);
};

function countBy<T>(items: T[], key: (item: T) => string): Record<string, number> {
  const counts: Record<string, number> = {};
  for (const item of items) counts[key(item)] = (counts[key(item)] ?? 0) + 1;
  return counts;
}

function noteFigures(data: AccountData, now: Date) {
  const notes = notesOf(data);
  const tagCounts = countBy(
    notes.flatMap((note) => note.tags),
    (tag) => tag,
  );
  const activity = lastDays(now, NOTE_ACTIVITY_DAYS).map((date) => ({
    date,
    created: notes.filter((note) => dayOf(note.created_at) === date).length,
    // An edit is an update on a later moment than the creation.
    updated: notes.filter((note) => note.updated_at !== note.created_at && dayOf(note.updated_at) === date).length,
  }));
  return {
    total: notes.length,
    pinned_count: notes.filter((note) => note.pinned).length,
    by_category: countBy(notes, (note) => note.category),
    by_tag: Object.entries(tagCounts)
      .map(([tag, count]) => ({ tag, count }))
      .sort((a, b) => b.count - a.count || a.tag.localeCompare(b.tag, 'pt-BR')),
    activity,
  };
}

const cardPoints = (card: BoardCard) => card.difficulty ?? 0;

/** The story points of a completed card, read back from the points its completion gave. */
function storyPointsOf(entry: ExpLogEntry): number {
  const found = Object.entries(COMPLETION_POINTS).find(([, points]) => points === entry.amount);
  return found ? Number(found[0]) : 0;
}

/** Sprints are the board's weeks (from Monday, São Paulo time); a sprint is named after its first day. */
function sprintVelocity(data: AccountData, now: Date) {
  const thisWeek = saoPauloWeekStart(now).getTime();
  const sprints = Array.from({ length: VELOCITY_SPRINTS }, (_, index) => {
    const start = thisWeek - (VELOCITY_SPRINTS - index) * 7 * DAY_MS;
    const [year, month, day] = saoPauloDate(new Date(start + DAY_MS / 2)).split('-');
    const cards = data.game.exp_log.filter((entry) => {
      const at = Date.parse(entry.created_at);
      return entry.source === 'CARD_COMPLETED' && at >= start && at < start + 7 * DAY_MS;
    });
    return {
      sprint: `Sprint ${day}/${month}/${year}`,
      points: cards.reduce((sum, entry) => sum + storyPointsOf(entry), 0),
      cards: cards.length,
    };
  });
  return sprints.filter((sprint) => sprint.cards > 0);
}

function boardFigures(data: AccountData, now: Date) {
  const column = (name: string) => data.board.columns.find((c) => c.name === name)?.cards ?? [];
  const health = (cards: BoardCard[]) => ({
    cards: cards.length,
    points: cards.reduce((sum, card) => sum + cardPoints(card), 0),
  });
  const board_health = { todo: health(column('To Do')), doing: health(column('Doing')), done: health(column('Done')) };
  const open = [...column('To Do'), ...column('Doing')];
  const overdue = open
    .filter((card) => card.due !== null && !card.due_complete && Date.parse(card.due) < now.getTime())
    .sort((a, b) => Date.parse(a.due!) - Date.parse(b.due!))
    .map((card) => ({
      name: card.title,
      due: saoPauloDate(new Date(card.due!)),
      list: card.list,
      points: cardPoints(card),
    }));
  return {
    board_health,
    total_cards: board_health.todo.cards + board_health.doing.cards + board_health.done.cards,
    total_points: board_health.todo.points + board_health.doing.points + board_health.done.points,
    sprint_velocity: sprintVelocity(data, now),
    overdue,
  };
}

function questFigures(data: AccountData, now: Date) {
  const { quests, recurring, exp_log: log } = data.game;
  const completed = quests.filter((quest) => quest.status === 'COMPLETED');
  const created = (quest: (typeof quests)[number]) =>
    dayOf((quest as { created_at?: string | null }).created_at ?? null);
  const timeline = lastDays(now, QUEST_TIMELINE_DAYS).map((date) => ({
    date,
    created: quests.filter((quest) => created(quest) === date).length,
    completed: completed.filter((quest) => dayOf(quest.completed_at) === date).length,
  }));
  const sources = new Map<string, number>();
  for (const entry of log) {
    if (entry.amount <= 0) continue;
    const source = entry.source.toLowerCase();
    sources.set(source, (sources.get(source) ?? 0) + entry.amount);
  }
  return {
    total_quests: quests.length,
    completion_rate: quests.length === 0 ? 0 : Math.round((completed.length / quests.length) * 1000) / 10,
    active_recurring: recurring.filter((quest) => quest.status === 'ACTIVE').length,
    avg_reward:
      quests.length === 0
        ? 0
        : Math.round(quests.reduce((sum, quest) => sum + finite(quest.reward_exp), 0) / quests.length),
    by_type: countBy(quests, (quest) => quest.quest_type),
    timeline,
    recurring_progress: recurring.map((quest) => ({
      title: quest.title,
      current: quest.progress_current,
      total: quest.progress_total,
      progress: quest.progress_total > 0 ? Math.round((quest.progress_current / quest.progress_total) * 100) : 0,
      status: quest.status,
    })),
    exp_sources: [...sources].map(([source, exp]) => ({ source, exp })).sort((a, b) => b.exp - a.exp),
  };
}

/** The summary the progress page reads. */
export function analyticsSummary(data: AccountData, now: Date) {
  return { notes: noteFigures(data, now), trello: boardFigures(data, now), quests: questFigures(data, now) };
}
