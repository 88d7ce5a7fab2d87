// How the demo proposes recurring quests for a goal and adjusts them to
// feedback. The real service plans with more care; the demo only has to give
// plausible proposals that visibly follow the goal and the feedback.

import type { RecurringQuest } from './game-records.ts';
import { saoPauloDate } from './sao-paulo-time.ts';

export const RECURRENCES = ['DAILY', 'WEEKDAY', 'WEEKLY', 'BIWEEKLY', 'CUSTOM'] as const;

export interface Plan {
  goal: string;
  context: string;
  duration_days: number;
}

export interface RecurringSuggestion {
  title: string;
  description: string;
  recurrence: string;
  objective_per_day: string;
  card_difficulty: number;
  card_name_template: string;
  card_labels: string;
  duration_days: number;
  /** Why the planner proposes it; the client shows nothing of it and posts it back. */
  rationale: string;
}

/** The card difficulties the board knows, easiest first. */
const DIFFICULTIES = [1, 2, 3, 5, 8, 13, 21];

const LABEL_WORDS: Array<[RegExp, string]> = [
  [/estud|aprend|ler\b|leitura|curso|idioma|ingl|python|program/i, 'Estudo'],
  [/corr|academia|treino|exerc|saúde|saude|medit|caminh/i, 'Saúde'],
  [/casa|limp|organiz|arrum/i, 'Casa'],
];

function labelFor(goal: string): string {
  return LABEL_WORDS.find(([pattern]) => pattern.test(goal))?.[1] ?? 'Metas';
}

/** "estudar Python diariamente" → "Estudar Python diariamente". */
const sentence = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

/** Three rhythms for the same goal: a small daily step, a working-day block and a weekly deep session. */
export function suggestFor({ goal, context, duration_days: days }: Plan): RecurringSuggestion[] {
  const name = sentence(goal.trim());
  const label = labelFor(`${goal} ${context}`);
  const note = context.trim() ? ` Considerando: ${context.trim()}.` : '';
  return [
    {
      title: `${name} — um passo por dia`,
      description: `Quinze minutos por dia para "${goal.trim()}", todos os dias.${note}`,
      recurrence: 'DAILY',
      objective_per_day: `Dedicar 15 minutos a: ${goal.trim()}`,
      card_difficulty: 2,
      card_name_template: `${name}: 15 minutos`,
      card_labels: label,
      duration_days: days,
      rationale: 'Constância diária com pouco esforço.',
    },
    {
      title: `${name} nos dias úteis`,
      description: `Um bloco de meia hora de segunda a sexta para "${goal.trim()}".${note}`,
      recurrence: 'WEEKDAY',
      objective_per_day: `Bloco de 30 minutos: ${goal.trim()}`,
      card_difficulty: 3,
      card_name_template: `${name}: bloco de 30 minutos`,
      card_labels: label,
      duration_days: days,
      rationale: 'Ritmo de trabalho com os fins de semana livres.',
    },
    {
      title: `Sessão semanal: ${name}`,
      description: `Uma sessão longa por semana para avançar em "${goal.trim()}" e revisar a semana.${note}`,
      recurrence: 'WEEKLY',
      objective_per_day: `Sessão de 2 horas: ${goal.trim()}`,
      card_difficulty: 8,
      card_name_template: `${name}: sessão semanal`,
      card_labels: label,
      duration_days: days,
      rationale: 'Avanço profundo com pouca frequência.',
    },
  ];
}

const easier = (difficulty: number) => [...DIFFICULTIES].reverse().find((value) => value < difficulty) ?? 1;

/**
 * The shown proposals adjusted to the feedback: too long → half the days
 * (at least a week), too hard → one difficulty lower, wants practice → a
 * practical daily objective; every description quotes the feedback.
 */
export function refineWith(previous: RecurringSuggestion[], feedback: string): RecurringSuggestion[] {
  const text = feedback.trim();
  const shorter = /curt|longa|longo|menos dias/i.test(text);
  const gentler = /dif[ií]c|dificuldade|pesad|cansativ/i.test(text);
  const practical = /pr[aá]tic/i.test(text);
  return previous.map((suggestion) => {
    const base = suggestion.description.replace(/ Ajustado ao seu feedback: ".*"\.$/, '');
    return {
      ...suggestion,
      duration_days: shorter ? Math.max(7, Math.round(suggestion.duration_days / 2)) : suggestion.duration_days,
      card_difficulty: gentler ? easier(suggestion.card_difficulty) : suggestion.card_difficulty,
      objective_per_day:
        practical && !suggestion.objective_per_day.startsWith('Exercício prático')
          ? `Exercício prático — ${suggestion.objective_per_day}`
          : suggestion.objective_per_day,
      description: `${base} Ajustado ao seu feedback: "${text}".`,
    };
  });
}

const DAY_MS = 24 * 60 * 60 * 1000;

/** How many cards the schedule creates in `days` days starting on `start` (UTC calendar days). */
export function plannedDays(recurrence: string, start: Date, days: number): number {
  if (recurrence === 'WEEKLY') return Math.ceil(days / 7);
  if (recurrence === 'BIWEEKLY') return Math.ceil(days / 14);
  if (recurrence !== 'WEEKDAY') return days;
  let count = 0;
  for (let offset = 0; offset < days; offset += 1) {
    const weekday = new Date(start.getTime() + offset * DAY_MS).getUTCDay();
    if (weekday !== 0 && weekday !== 6) count += 1;
  }
  return count;
}

/** The recurring quest an approved suggestion becomes, starting today (UTC calendar day). */
export function questFromSuggestion(
  id: string,
  suggestion: Omit<RecurringSuggestion, 'rationale'>,
  now: Date,
): RecurringQuest {
  const start = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate()));
  const end = new Date(start.getTime() + (suggestion.duration_days - 1) * DAY_MS);
  return {
    id,
    title: suggestion.title,
    description: suggestion.description,
    status: 'ACTIVE',
    recurrence: suggestion.recurrence,
    objective_per_day: suggestion.objective_per_day,
    card_difficulty: suggestion.card_difficulty,
    card_name_template: suggestion.card_name_template,
    card_labels: suggestion.card_labels,
    start_date: saoPauloDate(start),
    end_date: saoPauloDate(end),
    progress_current: 0,
    progress_total: plannedDays(suggestion.recurrence, start, suggestion.duration_days),
  };
}
