import { act, render, screen } from '@testing-library/react';
import type { FunctionComponent } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NATIVE_RESUME } from '../../core/base';
import { ToastProvider } from '../../core/services';
import type { GameApi } from '../game-api';
import type * as QuestsCardModule from './quests-card';
import type * as SkillsCardModule from './skills-card';
import type * as AutomationsCardModule from './automations-card';
import type * as ActivityCardModule from './activity-card';
import type * as NextStepCardModule from './next-step-card';
import type * as ProfileModule from '../profile';
import type * as GameApiModule from '../game-api';
import type * as LiveModule from '../../core/live';

// How often each card drew. The wrappers keep a card's own memo: they replace
// only the drawing function inside it, so a card that lost its memo draws more.
const draws = vi.hoisted(() => ({ counts: new Map<string, number>() }));

function counted<T>(component: T, name: string): T {
  const draw = (render: FunctionComponent<object>) => (props: object) => {
    draws.counts.set(name, (draws.counts.get(name) ?? 0) + 1);
    return render(props);
  };
  const memoised = component as unknown as { type?: FunctionComponent<object> };
  if (typeof memoised.type === 'function') return { ...memoised, type: draw(memoised.type) } as T;
  return draw(component as unknown as FunctionComponent<object>) as T;
}

vi.mock('./quests-card', async (real) => {
  const module = await real<typeof QuestsCardModule>();
  return { QuestsCard: counted(module.QuestsCard, 'quests') };
});
vi.mock('./skills-card', async (real) => {
  const module = await real<typeof SkillsCardModule>();
  return { SkillsCard: counted(module.SkillsCard, 'skills') };
});
vi.mock('./automations-card', async (real) => {
  const module = await real<typeof AutomationsCardModule>();
  return { AutomationsCard: counted(module.AutomationsCard, 'automations') };
});
vi.mock('./activity-card', async (real) => {
  const module = await real<typeof ActivityCardModule>();
  return { ActivityCard: counted(module.ActivityCard, 'activity') };
});
vi.mock('./next-step-card', async (real) => {
  const module = await real<typeof NextStepCardModule>();
  return { NextStepCard: counted(module.NextStepCard, 'nextStep') };
});
vi.mock('../profile', async (real) => {
  const module = await real<typeof ProfileModule>();
  return { ...module, ProfileCard: counted(module.ProfileCard, 'profile') };
});

const service = vi.hoisted(() => ({ calls: [] as string[] }));
vi.mock('../game-api', async (real) => {
  const module = await real<typeof GameApiModule>();
  const answer = (name: string, value: unknown) => () => {
    service.calls.push(name);
    // A new object every time, as a service answer is.
    return Promise.resolve(JSON.parse(JSON.stringify(value)));
  };
  const gameApi: GameApi = {
    getGameProfile: answer('profile', { level: 12, exp: 300, exp_to_next: 1300, unspent_points: 0 }),
    getGamePenalties: answer('penalties', []),
    getDailySurvival: answer('daily', { target_met: true, cards_completed: 2 }),
    getGameSkills: answer('skills', [{ id: 's1', skill_name: 'Foco', skill_level: 2, exp: 10, exp_to_next: 50 }]),
    getGameShadows: answer('shadows', [{ id: 'sh1', name: 'Vigia', rank: 'B', loyalty_level: 3 }]),
    getGameMissions: answer('missions', []),
    getGameQuests: answer('quests', [{ id: 'q1', quest_type: 'WEEKLY', title: 'Ler dois artigos' }]),
    getGameExpLog: answer('expLog', [{ id: 1, amount: 20, source: 'CARD', created_at: '2026-12-16T12:00:00Z' }]),
    getRecurringQuests: answer('recurring', []),
    getActiveHuntCards: answer('huntCards', { to_do: [], doing: [{ id: 'c1', name: '(3) Resumo' }] }),
    distributePoints: () => Promise.resolve(),
  };
  return { ...module, gameApi };
});
vi.mock('../../core/live', async (real) => ({
  ...(await real<typeof LiveModule>()),
  triggerSync: () => Promise.resolve({ forced: false, syncedAt: null }),
}));

const { TodayPage } = await import('./today-page');

beforeEach(() => {
  draws.counts.clear();
  service.calls.length = 0;
});
afterEach(() => vi.useRealTimers());

describe('the Hoje page at rest', () => {
  it('redraws no card when a live refresh brings the same records', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    render(
      <ToastProvider>
        <TodayPage />
      </ToastProvider>,
    );
    expect(await screen.findByText('Ler dois artigos')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(screen.getByText('Resumo')).toBeTruthy();
    const before = new Map(draws.counts);
    const profileReads = service.calls.filter((name) => name === 'profile').length;

    // The window comes back: the page reloads everything.
    act(() => void window.dispatchEvent(new Event(NATIVE_RESUME)));
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(service.calls.filter((name) => name === 'profile').length).toBe(profileReads + 1);
    expect(draws.counts).toEqual(before);
    expect([...before.keys()].sort()).toEqual(['activity', 'automations', 'nextStep', 'profile', 'quests', 'skills']);
  });
});
