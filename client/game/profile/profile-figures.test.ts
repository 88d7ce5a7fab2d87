// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { GameProfile } from '../game-types';
import {
  barFigure,
  classChip,
  coinsText,
  countdownText,
  effectsText,
  energyTone,
  expiryText,
  levelFill,
  msToCountdownChange,
  newLevelAvailable,
  rankColour,
  ringLabel,
  ringRankLine,
  shownTitle,
  tasksDoneText,
  unspentButtonText,
} from './profile-figures';

describe('level ring', () => {
  it.each([
    [120, 100, 100],
    [50, 200, 25],
    [-10, 100, 0],
    [10, 0, 0],
    [10, null, 0],
    [null, 100, 0],
  ])('exp %s of %s fills %s%%', (exp, next, fill) => {
    expect(levelFill(exp, next)).toBe(fill);
  });

  it('labels the ring with the rounded fill', () => {
    const profile: GameProfile = { level: 7, rank: 'C', exp: 1, exp_to_next: 3 };
    expect(ringLabel(profile)).toBe('Nível 7, rank C, 33% dos pontos para o próximo nível');
  });

  it.each([
    [{ rank: 'B', player_class: 'HUNTER_B' }, 'RANK B'],
    [{ rank: 'S', player_class: 'SHADOW_MONARCH' }, 'MONARCH'],
    [{ rank: null }, 'RANK —'],
  ])('prints %o under the level as %s', (profile, line) => {
    expect(ringRankLine(profile)).toBe(line);
  });

  it.each([
    ['E', 'var(--color-neutral-400)'],
    ['A', 'oklch(0.8 0.13 55)'],
    ['S', 'var(--bad)'],
    ['Z', 'var(--color-neutral-400)'],
    [null, 'var(--color-neutral-400)'],
  ])('colours rank %s with %s', (rank, colour) => {
    expect(rankColour(rank)).toBe(colour);
  });
});

describe('bars', () => {
  it.each([
    [30, 60, 50, '30/60'],
    [2, 3, 67, '2/3'],
    [150, 100, 100, '150/100'],
    [5, 0, 0, '5/0'],
    [null, 100, 0, 'indisponível'],
    [40, null, 0, 'indisponível'],
  ])('%s of %s fills %s%% and reads %s', (current, maximum, percent, text) => {
    expect(barFigure(current, maximum)).toMatchObject({ percent, text, available: text !== 'indisponível' });
  });

  it.each([
    [0, 'bad'],
    [19, 'bad'],
    [20, 'warn'],
    [49, 'warn'],
    [50, 'ok'],
    [null, 'ok'],
  ])('energy %s is %s', (current, tone) => {
    expect(energyTone(current)).toBe(tone);
  });
});

describe('title and chips', () => {
  it.each([
    ['Caçador Iniciante', 'Seu progresso'],
    ['Arquiteto de Sombras', 'Seu progresso'],
    ['Monarca das Sombras', 'Seu progresso'],
    ['Mestre do Foco', 'Mestre do Foco'],
    [null, null],
  ])('shows the title %s as %s', (title, shown) => {
    expect(shownTitle(title)).toBe(shown);
  });

  it.each([
    ['HUNTER_E', 'Aspirante', null],
    ['HUNTER_D', 'Sentinela', 'info'],
    ['HUNTER_A', 'Especialista', 'warn'],
    ['SHADOW_MONARCH', 'Referência', 'accent'],
    ['PALADIN', 'Aspirante', null],
    [null, 'Aspirante', null],
  ])('class %s reads %s in tone %s', (playerClass, label, tone) => {
    expect(classChip(playerClass)).toEqual({ label, tone });
  });

  it.each([
    [{ gold: 1, silver: 2, bronze: 3 }, '1 · 2 · 3'],
    [{ bronze: 4 }, '0 · 0 · 4'],
    [{ gold: 0, silver: 0, bronze: 0 }, null],
    [{}, null],
  ])('coins %o read %s', (profile, text) => {
    expect(coinsText(profile)).toBe(text);
  });

  it.each([
    [{ level: 20, ascension_completed: false }, true],
    [{ level: 25 }, true],
    [{ level: 19, ascension_completed: false }, false],
    [{ level: 20, ascension_completed: true }, false],
    [{ level: null }, false],
  ])('%o offers a new level: %s', (profile, offered) => {
    expect(newLevelAvailable(profile)).toBe(offered);
  });
});

describe('counted texts', () => {
  it.each([
    [1, '1 ponto de atributo para distribuir'],
    [2, '2 pontos de atributo para distribuir'],
  ])('%s unspent: %s', (count, text) => {
    expect(unspentButtonText(count)).toBe(text);
  });

  it.each([
    [1, 'Atividade diária cumprida · 1 tarefa concluída hoje.'],
    [3, 'Atividade diária cumprida · 3 tarefas concluídas hoje.'],
    [0, 'Atividade diária cumprida · 0 tarefas concluídas hoje.'],
    [null, 'Atividade diária cumprida · 0 tarefas concluídas hoje.'],
  ])('%s cards done: %s', (count, text) => {
    expect(tasksDoneText(count)).toBe(text);
  });
});

describe('countdown to the end of the local day', () => {
  it.each([
    [22, 30, 0, 'restam 1h 29m'],
    [0, 0, 0, 'restam 23h 59m'],
    [23, 58, 30, 'restam 0h 01m'],
    [23, 59, 59, 'restam 0h 00m'],
    [9, 5, 0, 'restam 14h 54m'],
  ])('at %s:%s:%s it reads %s', (hours, minutes, seconds, text) => {
    expect(countdownText(new Date(2026, 11, 16, hours, minutes, seconds))).toBe(text);
  });

  it('counts to the local midnight, not UTC midnight', () => {
    // 22:30 in São Paulo is already 01:30 of the next day in UTC.
    expect(countdownText(new Date('2026-12-17T01:30:00Z'))).toBe('restam 1h 29m');
  });

  // The wait until the text changes: the same text a millisecond before, another one at it.
  it.each([
    ['on a minute', new Date(2026, 11, 16, 22, 30, 0, 0), 60_000, 'restam 1h 28m'],
    ['inside a minute', new Date(2026, 11, 16, 22, 30, 12, 345), 47_655, 'restam 1h 28m'],
    ['just before a minute', new Date(2026, 11, 16, 22, 30, 59, 999), 1, 'restam 1h 28m'],
    ['at the last moment of the day', new Date(2026, 11, 16, 23, 59, 59, 999), 1, 'restam 23h 59m'],
    ['at midnight', new Date(2026, 11, 17, 0, 0, 0, 0), 60_000, 'restam 23h 58m'],
  ])('%s the text next changes after %s ms, to %s', (_, at, wait, next) => {
    expect(msToCountdownChange(at)).toBe(wait);
    const later = (ms: number) => countdownText(new Date(at.getTime() + ms));
    expect(later(wait - 1)).toBe(countdownText(at));
    expect(later(wait)).toBe(next);
  });
});

describe('penalty lines', () => {
  const now = Date.parse('2026-12-16T12:00:00Z');

  it.each([
    ['2026-12-16T15:20:00Z', 'expira em 3h'],
    ['2026-12-16T15:40:00Z', 'expira em 4h'],
    ['2026-12-16T10:00:00Z', 'expira em 0h'],
    [null, null],
    ['amanhã', null],
  ])('expiry %s reads %s', (expiresAt, text) => {
    expect(expiryText(expiresAt, now)).toBe(text);
  });

  it.each([
    [{ VIT: -2, energia: '-10%' }, 'VIT: -2 · energia: -10%'],
    [{ bloqueio: { loja: true } }, 'bloqueio: {"loja":true}'],
    [{}, null],
    [null, null],
  ])('effects %o read %s', (effects, text) => {
    expect(effectsText(effects)).toBe(text);
  });
});
