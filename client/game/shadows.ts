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

export function missionLabel(type: string | null | undefined): string {
  return (type && MISSION_LABELS[type]) || 'Missão';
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
