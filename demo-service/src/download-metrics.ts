// Download figures of the desktop apps, made up but steady: each day's numbers
// come from a hash of the day, so the same day reads the same on every call and
// a longer period only adds days. A few transfers each day come from known
// automated clients (mirrors, scanners) and are marked so.

import { saoPauloDate } from './sao-paulo-time.ts';

const DAY_MS = 24 * 60 * 60 * 1000;
export const DOWNLOAD_DAYS_DEFAULT = 30;
export const DOWNLOAD_DAYS_MAX = 365;

const PLATFORMS = ['linux-x86_64', 'windows-x86_64', 'darwin-aarch64'] as const;
const CHANNELS = ['site', 'direct', 'updater'] as const;
/** Versions by how many days ago they were published, newest first. */
const RELEASES = [
  { version: '1.0.11', since: 20 },
  { version: '1.0.10', since: 95 },
  { version: '1.0.9', since: DOWNLOAD_DAYS_MAX + 1 },
];

/** A small deterministic hash (FNV-1a) of `key`, as a number in 0..1. */
function unit(key: string): number {
  let hash = 0x811c9dc5;
  for (let index = 0; index < key.length; index += 1) {
    hash ^= key.charCodeAt(index);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash / 0x1_0000_0000;
}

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

/** The number of days asked for: absent gives 30, anything else must be a whole number from 1 to 365. */
export function downloadDays(raw: string | undefined): number | undefined {
  if (raw === undefined || raw === '') return DOWNLOAD_DAYS_DEFAULT;
  if (!/^\d+$/.test(raw.trim())) return undefined;
  const days = Number.parseInt(raw, 10);
  return days >= 1 && days <= DOWNLOAD_DAYS_MAX ? days : undefined;
}

function rowsOfDay(day: string, daysAgo: number): DownloadRow[] {
  const version = RELEASES.find((release) => daysAgo < release.since)!.version;
  const rows: DownloadRow[] = [];
  for (const platform of PLATFORMS) {
    for (const channel of CHANNELS) {
      const base = channel === 'updater' ? 9 : channel === 'site' ? 6 : 2;
      const started = Math.floor(unit(`${day}|${platform}|${channel}`) * base);
      if (started === 0) continue;
      const completed = started - Math.floor(unit(`${day}|${platform}|${channel}|partial`) * Math.min(2, started));
      const requests = started + Math.floor(unit(`${day}|${platform}|${channel}|resumed`) * 3);
      rows.push({ platform, version, channel, day, started, completed, requests, automated: false });
    }
  }
  if (unit(`${day}|bot`) < 0.35) {
    rows.push({
      platform: 'linux-x86_64',
      version,
      channel: 'direct',
      day,
      started: 3,
      completed: 3,
      requests: 3,
      automated: true,
    });
  }
  return rows;
}

/** The figures of the `days` days ending on the day of `now`, oldest day first. */
export function downloadMetrics(now: Date, days: number) {
  const rows: DownloadRow[] = [];
  const page_views: { day: string; views: number; automated: boolean }[] = [];
  for (let daysAgo = days - 1; daysAgo >= 0; daysAgo -= 1) {
    const day = saoPauloDate(new Date(now.getTime() - daysAgo * DAY_MS));
    rows.push(...rowsOfDay(day, daysAgo));
    page_views.push({ day, views: 10 + Math.floor(unit(`${day}|views`) * 40), automated: false });
    page_views.push({ day, views: 2 + Math.floor(unit(`${day}|crawlers`) * 6), automated: true });
  }
  const trackingStart = new Date(now.getTime() - DOWNLOAD_DAYS_MAX * DAY_MS);
  return { rows, page_views, tracking_started_at: `${saoPauloDate(trackingStart)}T03:00:00.000Z` };
}
