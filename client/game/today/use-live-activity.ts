// Live events as the "Hoje" page shows them: an entry in the Activity feed,
// and for a few of them a toast (and a desktop notice while the window is hidden).
import { useState } from 'react';
import { notify as desktopNotify } from '../../core/host';
import { liveClient, useLiveEvents, type LiveClient, type LiveEvent } from '../../core/live';
import type { ToastService } from '../../core/services';
import { addLiveEntry, eventToast, liveEntry, notificationBody, type FeedEntry } from './activity-feed';

export function useLiveActivity(
  toast: ToastService,
  notify: (title: string, body: string) => Promise<void> = desktopNotify,
  client: LiveClient = liveClient,
): FeedEntry[] {
  const [entries, setEntries] = useState<FeedEntry[]>([]);
  const [seen] = useState(() => new Set<string>());

  useLiveEvents((event: LiveEvent) => {
    const entry = liveEntry(event, new Date());
    if (!entry || seen.has(entry.id)) return;
    seen.add(entry.id);
    setEntries((current) => addLiveEntry(current, entry));
    const text = eventToast(event);
    if (!text) return;
    toast.show(text);
    if (document.visibilityState === 'hidden') void notify('QUORVEL', notificationBody(text));
  }, client);

  return entries;
}
