// What the profile blocks of "Hoje" show, computed from the game records.
// No React here: the card, the panel and the banner only draw these figures.
import { twoDigits } from '../../core/base/calendar';
import type { AttributeCode, GameProfile } from '../game-types';

/** A chip's colour class; `null` is the plain chip. */
export type ChipTone = 'info' | 'ok' | 'gold' | 'warn' | 'bad' | 'accent' | null;
export type BarTone = 'ok' | 'warn' | 'bad';

/** "ponto" for 1, "pontos" otherwise: the texts here count with it. */
export const plural = (count: number, one: string, many: string): string => (count === 1 ? one : many);

/** Treats a missing or non-finite number as 0, as the figures do with absent fields. */
const orZero = (value: number | null | undefined): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : 0;

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

// ----- Level ring -------------------------------------------------------------

/** Percentage of the level done, 0–100, unrounded; 0 when the next level has no cost. */
export function levelFill(exp: number | null | undefined, expToNext: number | null | undefined): number {
  const next = orZero(expToNext);
  if (next <= 0) return 0;
  return Math.min(100, Math.max(0, (orZero(exp) / next) * 100));
}

const LOWEST_RANK_COLOUR = 'var(--color-neutral-400)';
const RANK_COLOURS: Readonly<Record<string, string>> = {
  E: LOWEST_RANK_COLOUR,
  D: 'var(--info)',
  C: 'var(--ok)',
  B: 'var(--gold)',
  A: 'oklch(0.8 0.13 55)',
  S: 'var(--bad)',
};

/** The colour of the rank letter; any unknown rank takes E's. */
export const rankColour = (rank: string | null | undefined): string => RANK_COLOURS[rank ?? ''] ?? LOWEST_RANK_COLOUR;

/** The rank as printed; "—" when the record has none. */
export const rankText = (rank: string | null | undefined): string => (rank ? rank : '—');

/** The line under the level: the rank, or "MONARCH" for the top class. */
export const ringRankLine = (profile: GameProfile): string =>
  profile.player_class === 'SHADOW_MONARCH' ? 'MONARCH' : `RANK ${rankText(profile.rank)}`;

export function ringLabel(profile: GameProfile): string {
  const fill = Math.round(levelFill(profile.exp, profile.exp_to_next));
  return `Nível ${orZero(profile.level)}, rank ${rankText(profile.rank)}, ${fill}% dos pontos para o próximo nível`;
}

// ----- Title and chips -------------------------------------------------------

const GENERIC_TITLES = new Set(['Caçador Iniciante', 'Arquiteto de Sombras', 'Monarca das Sombras']);

/** The title as shown: the service's stock titles read "Seu progresso"; none when the record has no title. */
export function shownTitle(title: string | null | undefined): string | null {
  if (!title) return null;
  return GENERIC_TITLES.has(title) ? 'Seu progresso' : title;
}

interface ClassChip {
  label: string;
  tone: ChipTone;
}

const LOWEST_CLASS_CHIP: ClassChip = { label: 'Aspirante', tone: null };
const CLASS_CHIPS: Readonly<Record<string, ClassChip>> = {
  HUNTER_E: LOWEST_CLASS_CHIP,
  HUNTER_D: { label: 'Sentinela', tone: 'info' },
  HUNTER_C: { label: 'Adepto', tone: 'ok' },
  HUNTER_B: { label: 'Veterano', tone: 'gold' },
  HUNTER_A: { label: 'Especialista', tone: 'warn' },
  HUNTER_S: { label: 'Orientador', tone: 'bad' },
  SHADOW_MONARCH: { label: 'Referência', tone: 'accent' },
};

/** The class chip; any unknown class reads as the first one. */
export const classChip = (playerClass: string | null | undefined): ClassChip =>
  CLASS_CHIPS[playerClass ?? ''] ?? LOWEST_CLASS_CHIP;

export const streakChipText = (streakDays: number | null | undefined): string => `Sequência ${orZero(streakDays)}d`;

/** "{gold} · {silver} · {bronze}", or none when the purse is empty. */
export function coinsText(profile: GameProfile): string | null {
  const coins = [orZero(profile.gold), orZero(profile.silver), orZero(profile.bronze)];
  return coins.reduce((sum, count) => sum + count, 0) > 0 ? coins.join(' · ') : null;
}

export const NEW_LEVEL_LEVEL = 20;

export const newLevelAvailable = (profile: GameProfile): boolean =>
  orZero(profile.level) >= NEW_LEVEL_LEVEL && profile.ascension_completed !== true;

/** The record's debuffs as texts; anything that is not a list of texts gives none. */
export const debuffTexts = (debuffs: unknown): string[] =>
  Array.isArray(debuffs) ? debuffs.filter((item): item is string => typeof item === 'string' && item !== '') : [];

// ----- Bars ------------------------------------------------------------------

export interface BarFigure {
  /** Width of the fill, 0–100. */
  percent: number;
  /** "{current}/{max}", or "indisponível" when either is unknown. */
  text: string;
  available: boolean;
}

export const UNAVAILABLE = 'indisponível';

export function barFigure(current: number | null | undefined, maximum: number | null | undefined): BarFigure {
  if (!isNumber(current) || !isNumber(maximum)) return { percent: 0, text: UNAVAILABLE, available: false };
  const percent = maximum > 0 ? Math.min(100, Math.max(0, Math.round((current / maximum) * 100))) : 0;
  return { percent, text: `${current}/${maximum}`, available: true };
}

/** Energy is bad below 20, a warning below 50; an unknown energy is not alarming. */
export function energyTone(current: number | null | undefined): BarTone {
  if (!isNumber(current)) return 'ok';
  if (current < 20) return 'bad';
  if (current < 50) return 'warn';
  return 'ok';
}

export interface ProfileBar {
  label: string;
  figure: BarFigure;
  /** CSS colour of the fill. */
  colour: string;
}

export const profileBars = (profile: GameProfile): ProfileBar[] => [
  { label: 'PONTOS', figure: barFigure(profile.exp, profile.exp_to_next), colour: 'var(--color-accent-400)' },
  { label: 'RESERVA', figure: barFigure(profile.mp, profile.mp_max), colour: 'var(--mp)' },
  {
    label: 'ENERGIA',
    figure: barFigure(profile.stamina_current, profile.stamina_max),
    colour: `var(--${energyTone(profile.stamina_current)})`,
  },
];

// ----- Attributes --------------------------------------------------------------

export interface AttributeInfo {
  code: AttributeCode;
  name: string;
  effect: string;
}

/** The attributes in the order they are shown, with what a point in each does. */
export const ATTRIBUTES: readonly AttributeInfo[] = [
  { code: 'FOR', name: 'Força', effect: '+5 energia max' },
  { code: 'AGI', name: 'Agilidade', effect: 'Indicador de ritmo, sem bônus automático' },
  { code: 'VIT', name: 'Vitalidade', effect: 'Energia: mín. 1/min; +1/min a cada 10 VIT a partir de 20' },
  { code: 'INT', name: 'Inteligência', effect: '+1 MP regen/5pts' },
  { code: 'PER', name: 'Percepção', effect: '+1% experiência por ponto' },
];

export const attributeValue = (profile: GameProfile, code: AttributeCode): number => orZero(profile.attributes?.[code]);

export const unspentPoints = (profile: GameProfile): number => orZero(profile.unspent_points);

export const unspentButtonText = (unspent: number): string =>
  `${unspent} ${plural(unspent, 'ponto', 'pontos')} de atributo para distribuir`;

// ----- Daily banner ----------------------------------------------------------

export const tasksDoneText = (cardsCompleted: number | null | undefined): string => {
  const count = orZero(cardsCompleted);
  return `Atividade diária cumprida · ${count} ${plural(count, 'tarefa concluída', 'tarefas concluídas')} hoje.`;
};

const MINUTE_MS = 60_000;

/** Milliseconds from `now` to the last moment of its local day (23:59:59.999). */
function msToEndOfDay(now: Date): number {
  const endOfDay = new Date(now);
  endOfDay.setHours(23, 59, 59, 999);
  return endOfDay.getTime() - now.getTime();
}

/** "restam 1h 29m": whole hours and minutes left until the end of the local day of `now`. */
export function countdownText(now: Date): string {
  const minutes = Math.max(0, Math.floor(msToEndOfDay(now) / MINUTE_MS));
  return `restam ${Math.floor(minutes / 60)}h ${twoDigits(minutes % 60)}m`;
}

/**
 * Milliseconds from `now` until `countdownText` reads differently: the whole
 * minutes left drop one millisecond after the part of a minute left runs out,
 * so a clock armed for this wakes once a minute, at the moment of the change.
 * After the last moment of the day the text turns with the next day.
 */
export function msToCountdownChange(now: Date): number {
  return (Math.max(0, msToEndOfDay(now)) % MINUTE_MS) + 1;
}

// ----- Penalties -------------------------------------------------------------

const HOUR_MS = 3_600_000;

/** "expira em {h}h", or none when the expiry is unset or not a date. */
export function expiryText(expiresAt: string | null | undefined, now: number): string | null {
  if (!expiresAt) return null;
  const at = Date.parse(expiresAt);
  if (Number.isNaN(at)) return null;
  return `expira em ${Math.max(0, Math.round((at - now) / HOUR_MS))}h`;
}

const effectValue = (value: unknown): string =>
  value !== null && typeof value === 'object' ? JSON.stringify(value) : String(value);

/** "{name}: {value}" joined by " · ", or none without effects. */
export function effectsText(effects: Record<string, unknown> | null | undefined): string | null {
  if (!effects || typeof effects !== 'object') return null;
  const parts = Object.entries(effects).map(([name, value]) => `${name}: ${effectValue(value)}`);
  return parts.length > 0 ? parts.join(' · ') : null;
}
