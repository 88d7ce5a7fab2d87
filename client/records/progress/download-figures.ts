// The download section's figures. Rows marked `automated` (known automated
// clients) stay out of every total and table and are only counted apart;
// transfers on the "updater" channel are updates, every other channel downloads.
import { isRecord, listOf } from '../../core/api';
import { count } from './progress-figures';

export const UPDATER_CHANNEL = 'updater';

export interface DownloadRow {
  platform: string;
  version: string;
  channel: string;
  day: string;
  started: number;
  completed: number;
  requests: number;
  automated: boolean;
}

export interface DownloadFigures {
  pageViews: number;
  downloads: { started: number; completed: number; requests: number };
  updates: { started: number; completed: number };
  automatedStarted: number;
  /** One row per platform, version and channel, in order of first appearance. */
  table: Pick<DownloadRow, 'platform' | 'version' | 'channel' | 'started' | 'completed'>[];
  /** Downloads (updates excluded) per day, newest day first. */
  perDay: { day: string; started: number; completed: number }[];
  trackingStartedAt: string | null;
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

function readRow(item: Record<string, unknown>): DownloadRow {
  return {
    platform: textOf(item.platform),
    version: textOf(item.version),
    channel: textOf(item.channel),
    day: textOf(item.day),
    started: count(item.started),
    completed: count(item.completed),
    requests: count(item.requests),
    automated: item.automated === true,
  };
}

export function downloadFigures(raw: unknown): DownloadFigures {
  const metrics = isRecord(raw) ? raw : {};
  const rows = listOf<Record<string, unknown>>(metrics.rows).map(readRow);
  const visitors = rows.filter((row) => !row.automated);
  const downloads = visitors.filter((row) => row.channel !== UPDATER_CHANNEL);
  const updates = visitors.filter((row) => row.channel === UPDATER_CHANNEL);
  const total = (list: DownloadRow[], field: 'started' | 'completed' | 'requests') =>
    list.reduce((sum, row) => sum + row[field], 0);

  const table = new Map<string, DownloadFigures['table'][number]>();
  for (const row of visitors) {
    const key = JSON.stringify([row.platform, row.version, row.channel]);
    const entry = table.get(key);
    if (entry) {
      entry.started += row.started;
      entry.completed += row.completed;
    } else {
      const { platform, version, channel, started, completed } = row;
      table.set(key, { platform, version, channel, started, completed });
    }
  }

  const days = new Map<string, { day: string; started: number; completed: number }>();
  for (const row of downloads) {
    const entry = days.get(row.day) ?? { day: row.day, started: 0, completed: 0 };
    entry.started += row.started;
    entry.completed += row.completed;
    days.set(row.day, entry);
  }

  const views = listOf<Record<string, unknown>>(metrics.page_views).filter((entry) => entry.automated !== true);
  return {
    pageViews: views.reduce((sum, entry) => sum + count(entry.views), 0),
    downloads: {
      started: total(downloads, 'started'),
      completed: total(downloads, 'completed'),
      requests: total(downloads, 'requests'),
    },
    updates: { started: total(updates, 'started'), completed: total(updates, 'completed') },
    automatedStarted: total(
      rows.filter((row) => row.automated),
      'started',
    ),
    table: [...table.values()],
    perDay: [...days.values()].sort((a, b) => (a.day < b.day ? 1 : a.day > b.day ? -1 : 0)),
    trackingStartedAt: typeof metrics.tracking_started_at === 'string' ? metrics.tracking_started_at : null,
  };
}
