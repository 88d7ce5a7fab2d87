// The colour a widget takes from what it shows. Each tone names a colour of
// the theme; the stylesheets map tones to variables.

export type Tone = 'accent' | 'ok' | 'info' | 'warn' | 'bad' | 'gold' | 'mp' | 'solid' | 'plain';

/** The fill of a progress bar, from its label: experience, mana, stamina, health. */
export function progressTone(label: string): Tone {
  const text = label.toLowerCase();
  if (text.includes('exp')) return 'accent';
  if (text.includes('mp')) return 'mp';
  if (text.includes('stamina') || /\bst\b/.test(text)) return 'gold';
  if (text.includes('hp') || text.includes('vida')) return 'bad';
  return 'accent';
}

const EVENT_TONES: Record<string, Tone> = {
  CARD: 'info',
  QUEST: 'gold',
  MISSION: 'mp',
  SHADOW: 'mp',
  EXP: 'ok',
  LEVEL: 'ok',
  POMODORO: 'accent',
  PENALTY: 'bad',
  STAMINA: 'warn',
};

/** The tint of an event type chip, from the part before the dot ("CARD.MOVED" → CARD). */
export function eventTone(type: string): Tone {
  return EVENT_TONES[type.slice(0, type.indexOf('.'))] ?? 'plain';
}

const DIFFICULTY_TONES: Record<number, Tone> = {
  1: 'ok',
  2: 'info',
  3: 'solid',
  5: 'warn',
  8: 'warn',
  13: 'bad',
  21: 'mp',
};

/** The badge of a task's difficulty (the Fibonacci steps of an estimate). */
export function difficultyTone(difficulty: number): Tone {
  return DIFFICULTY_TONES[difficulty] ?? 'plain';
}

/** Hard tasks (8 and above) get the stronger fill. */
export function isStrongDifficulty(difficulty: number): boolean {
  return difficulty >= 8;
}
