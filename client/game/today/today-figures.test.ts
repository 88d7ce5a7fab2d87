// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { GameQuest, HuntCard } from '../game-types';
import { greeting, headline, nextStep, questDeadline, questProgress, skillFill, skillTooltip } from './today-figures';

describe('greeting and headline', () => {
  it.each([
    [4, 'Boa noite.'],
    [5, 'Bom dia.'],
    [11, 'Bom dia.'],
    [12, 'Boa tarde.'],
    [17, 'Boa tarde.'],
    [18, 'Boa noite.'],
    [0, 'Boa noite.'],
  ])('at %i h says %s', (hour, text) => {
    expect(greeting(hour)).toBe(text);
  });

  it.each([
    [
      'points past the next level count as none',
      { level: 7, exp: 120, exp_to_next: 100 },
      false,
      'Nível 7 · 0 pontos para o nível 8',
    ],
    ['missing figures count as 0', { exp: null }, false, 'Nível 0 · 0 pontos para o nível 1'],
    [
      'an urgent quest',
      { level: 12, exp: 340, exp_to_next: 1300 },
      true,
      'Nível 12 · 960 pontos para o nível 13, e uma meta urgente exige atenção.',
    ],
  ])('%s', (_case, profile, urgent, text) => {
    expect(headline(profile, urgent)).toBe(text);
  });
});

describe('quest and skill figures', () => {
  it.each<[string, GameQuest, { text: string; expired: boolean } | null]>([
    [
      'overdue by days',
      { expired: true, days_overdue: 2, deadline: '2026-12-14T12:00:00Z' },
      { text: 'venceu há 2d', expired: true },
    ],
    [
      'expired today',
      { expired: true, days_overdue: 0, deadline: '2026-12-16T12:00:00Z' },
      { text: '16/12', expired: true },
    ],
    ['ahead', { deadline: '2026-12-20T15:00:00-03:00' }, { text: '20/12', expired: false }],
    ['an unreadable deadline', { deadline: 'amanhã' }, null],
    ['no deadline', {}, null],
  ])('deadline: %s', (_case, quest, shown) => {
    expect(questDeadline(quest)).toEqual(shown);
  });

  it.each<[GameQuest, number | null]>([
    [{ progress_current: 1, progress_total: 3 }, 33],
    [{ progress_current: 5, progress_total: 3 }, 100],
    [{ progress_current: 2, progress_total: 0 }, null],
    [{ progress_current: 2 }, null],
  ])('progress of %j is %s', (quest, percent) => {
    expect(questProgress(quest)).toBe(percent);
  });

  it('fills a skill bar up to 100 and describes the skill', () => {
    expect(skillFill({ exp: 50, exp_to_next: 0 })).toBe(0);
    expect(skillFill({ exp: 150, exp_to_next: 100 })).toBe(100);
    expect(skillFill({ exp: 1, exp_to_next: 3 })).toBe(33);
    expect(
      skillTooltip({ exp: 40, exp_to_next: 100, times_used: 3, passive_effect: '+1 foco', description: 'Leitura' }),
    ).toBe('40/100 pontos · usado 3x · passiva: +1 foco · Leitura');
    expect(skillTooltip({ exp: 40, exp_to_next: 100, times_used: 3 })).toBe('40/100 pontos · usado 3x');
  });
});

describe('next step', () => {
  const now = Date.parse('2026-12-16T15:00:00-03:00');
  const emergency = (id: string, fields: Partial<GameQuest> = {}): GameQuest => ({
    id,
    quest_type: 'EMERGENCY',
    title: `Meta ${id}`,
    reward_exp: 80,
    penalty: { exp: 40 },
    ...fields,
  });
  const card = (name: string, fields: Partial<HuntCard> = {}): HuntCard => ({ id: name, name, ...fields });

  it('takes the first urgent quest over any card', () => {
    const step = nextStep(
      [
        { id: 'w', quest_type: 'WEEKLY' },
        emergency('a', { objective: 'Entregar o relatório.', expired: true, deadline: '2026-12-15T12:00:00-03:00' }),
        emergency('b'),
      ],
      [card('(3) Resumo')],
      now,
    );
    expect(step).toMatchObject({
      tag: 'EMERGÊNCIA',
      tone: 'bad',
      title: 'Meta a',
      reason: 'Entregar o relatório. Prazo venceu em 15/12.',
      reward: 80,
      failureCost: 40,
      card: null,
    });
  });

  it('says an urgent quest without objective or deadline is urgent, with no cost when none', () => {
    expect(nextStep([emergency('a', { penalty: null, reward_exp: null })], [], now)).toMatchObject({
      reason: 'Quorvel a marcou como urgente.',
      reward: 0,
      failureCost: null,
    });
  });

  it('resumes the Doing card overdue the longest, then the first one', () => {
    const doing = [
      card('(5) Escrever resumo [25min]', { minutes_logged: 50 }),
      card('Revisar prova', { due: '2026-12-15T10:00:00-03:00' }),
      card('(2) Ler artigo', { due: '2026-12-14T18:00:00-03:00' }),
      card('Pago', { due: '2026-12-01T10:00:00-03:00', dueComplete: true }),
      card('Futuro', { due: '2026-12-20T10:00:00-03:00' }),
    ];
    expect(nextStep([], doing, now)).toMatchObject({
      tag: 'EM DOING',
      tone: 'info',
      title: 'Ler artigo',
      difficulty: 2,
      reason: 'Prazo venceu em 14/12.',
      card: doing[2],
    });
    expect(nextStep([], [doing[0] as HuntCard, doing[4] as HuntCard], now)).toMatchObject({
      title: 'Escrever resumo',
      difficulty: 5,
      reason: 'Em Doing · 50min já investidos.',
    });
    expect(nextStep([], [card('Planejar')], now)?.reason).toBe('Em andamento. Retome de onde parou.');
  });

  it('has no next step without urgent quests and Doing cards', () => {
    expect(nextStep([{ quest_type: 'DAILY' }], [], now)).toBeNull();
  });
});
