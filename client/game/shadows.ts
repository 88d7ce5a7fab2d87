// Automations ("shadows") as the game pages show them: each one's state comes
// from its running mission, and the best ones lead.
import type { Mission, Shadow } from './game-types';

export type ShadowState = 'IDLE' | 'MISSION' | 'READY';

export const SHADOW_STATE_CHIPS: Record<ShadowState, { label: string; tone: 'plain' | 'info' | 'ok' }> = {
  IDLE: { label: 'Ociosa', tone: 'plain' },
  MISSION: { label: 'Em missão', tone: 'info' },
  READY: { label: 'Pronta', tone: 'ok' },
};

const MISSION_LABELS: Record<string, string> = {
  RESOURCE_GATHER: 'Coleta',
  RECON: 'Reconhecimento',
  SCOUT: 'Reconhecimento',
  DEFENSE: 'Defesa',
  TRAINING: 'Treinamento',
  COMBAT: 'Combate',
};

/** The label of a mission type; `fallback` ("Missão" unless given) for a type without one. */
export function missionLabel(type: string | null | undefined, fallback = 'Missão'): string {
  return (type && MISSION_LABELS[type]) || fallback;
}

/** The shadow's running mission: the last one under way with its id. */
export function runningMission(shadow: Shadow, missions: readonly Mission[]): Mission | null {
  let found: Mission | null = null;
  for (const mission of missions) {
    if (mission.status === 'RUNNING' && mission.shadow_id === shadow.id) found = mission;
  }
  return found;
}

export function shadowState(mission: Mission | null, now: number): ShadowState {
  if (!mission) return 'IDLE';
  const returns = Date.parse(mission.completes_at ?? '');
  return Number.isFinite(returns) && returns <= now ? 'READY' : 'MISSION';
}

const MINUTE_MS = 60_000;

/** "retorna em {h}h {m}m" until the mission's return; the hours only when there are any. */
export function returnsIn(mission: Mission, now: number): string {
  const minutes = Math.max(0, Math.floor((Date.parse(mission.completes_at ?? '') - now) / MINUTE_MS));
  const hours = Math.floor(minutes / 60);
  return `retorna em ${hours > 0 ? `${hours}h ` : ''}${minutes % 60}m`;
}

/**
 * How long until anything shown about the shadows away changes: a countdown
 * losing a minute, or a mission coming back (the earliest return is one of
 * those moments). Null when no shadow is away, so nothing needs to wake.
 */
export function nextShadowWake(shadows: readonly Shadow[], missions: readonly Mission[], now: number): number | null {
  let wake: number | null = null;
  for (const shadow of shadows) {
    const mission = runningMission(shadow, missions);
    const left = Date.parse(mission?.completes_at ?? '') - now;
    if (!(left > 0)) continue;
    const next = left % MINUTE_MS || MINUTE_MS;
    if (wake === null || next < wake) wake = next;
  }
  return wake;
}

const RANK_ORDER = ['S', 'A', 'B', 'C', 'D', 'E'];
const rankPlace = (rank: string | null | undefined) => {
  const place = RANK_ORDER.indexOf(rank ?? '');
  return place === -1 ? RANK_ORDER.length : place;
};

/** The `count` best shadows: by rank (S first, unknown ranks after E), then by loyalty. */
export function bestShadows(shadows: readonly Shadow[], count: number): Shadow[] {
  return [...shadows]
    .sort((a, b) => rankPlace(a.rank) - rankPlace(b.rank) || (b.loyalty_level ?? 0) - (a.loyalty_level ?? 0))
    .slice(0, count);
}
