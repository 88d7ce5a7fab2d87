// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { difficultyTone, eventTone, progressTone } from './tones';

describe('progressTone', () => {
  it.each([
    ['EXP', 'accent'],
    ['Experiência', 'accent'],
    ['MP', 'mp'],
    ['Stamina', 'gold'],
    ['ST', 'gold'],
    ['Custo st', 'gold'],
    ['Estudo', 'accent'],
    ['HP', 'bad'],
    ['Vida', 'bad'],
    ['Foco', 'accent'],
    // The first test that matches decides: "exp" comes before "hp".
    ['EXP de HP', 'accent'],
  ])('%s → %s', (label, tone) => {
    expect(progressTone(label)).toBe(tone);
  });
});

describe('eventTone', () => {
  it.each([
    ['CARD.MOVED', 'info'],
    ['QUEST.DONE', 'gold'],
    ['MISSION.START', 'mp'],
    ['SHADOW.RAISED', 'mp'],
    ['EXP.GAIN', 'ok'],
    ['LEVEL.UP', 'ok'],
    ['POMODORO.END', 'accent'],
    ['PENALTY.APPLIED', 'bad'],
    ['STAMINA.LOW', 'warn'],
    ['NOTE.ADDED', 'plain'],
    ['CARD_X.MOVED', 'plain'],
  ])('%s → %s', (type, tone) => {
    expect(eventTone(type)).toBe(tone);
  });
});

describe('difficultyTone', () => {
  it.each([
    [1, 'ok'],
    [2, 'info'],
    [3, 'solid'],
    [5, 'warn'],
    [8, 'warn'],
    [13, 'bad'],
    [21, 'mp'],
    [4, 'plain'],
    [0, 'plain'],
  ])('%i → %s', (difficulty, tone) => {
    expect(difficultyTone(difficulty)).toBe(tone);
  });
});
