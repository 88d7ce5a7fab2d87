// The demo player's wishes, one in each state the player can give: an active
// one with progress (linked to the seeded "Inglês todo dia" quest), a paused
// one and a completed one. Returns the wishes and the recurring quests they
// add; the seeded English quest stays in demo-game.ts.

import type { RecurringQuest } from './game-records.ts';
import { saoPauloDate } from './sao-paulo-time.ts';
import type { Wish } from './wishes.ts';

const DAY_MS = 24 * 60 * 60 * 1000;

export function demoWishes(now: Date): { wishes: Wish[]; recurring: RecurringQuest[] } {
  const daysAgo = (days: number) => new Date(now.getTime() - days * DAY_MS);
  const date = (days: number) => saoPauloDate(daysAgo(-days));

  const recurring: RecurringQuest[] = [
    {
      id: 'rec-conversa-ingles',
      title: 'Conversa em inglês',
      description: 'Meia hora de conversa com um parceiro de idioma.',
      status: 'ACTIVE',
      recurrence: 'CUSTOM',
      custom_days: ['TER', 'QUI'],
      objective_per_day: 'Conversar 30 minutos em inglês',
      card_difficulty: 3,
      card_name_template: 'Conversa em inglês: 30 minutos',
      card_labels: 'Estudo',
      start_date: date(-12),
      end_date: date(18),
      progress_current: 3,
      progress_total: 9,
      reward_exp_per_day: 25,
    },
    {
      id: 'rec-violao-acordes',
      title: 'Violão: acordes básicos',
      description: 'Quinze minutos de acordes e trocas.',
      status: 'PAUSED',
      recurrence: 'WEEKDAY',
      objective_per_day: 'Praticar as trocas entre três acordes',
      card_difficulty: 2,
      card_name_template: 'Violão: 15 minutos',
      card_labels: 'Casa',
      start_date: date(-30),
      end_date: date(30),
      progress_current: 8,
      progress_total: 43,
      reward_exp_per_day: 10,
    },
    {
      id: 'rec-leitura',
      title: 'Leitura antes de dormir',
      description: 'Vinte páginas por noite.',
      status: 'COMPLETED',
      recurrence: 'DAILY',
      objective_per_day: 'Ler 20 páginas',
      card_difficulty: 1,
      card_name_template: 'Ler 20 páginas',
      card_labels: 'Casa',
      start_date: date(-60),
      end_date: date(-31),
      progress_current: 30,
      progress_total: 30,
    },
  ];

  const wishes: Wish[] = [
    {
      id: 'wish-ingles',
      title: 'Falar inglês com confiança',
      description: 'Conseguir conversar numa entrevista de emprego.',
      plan_summary: 'Estudo diário curto e duas conversas por semana, por três meses.',
      status: 'ACTIVE',
      created_at: daysAgo(12).toISOString(),
      quest_ids: ['rec-ingles', 'rec-conversa-ingles'],
    },
    {
      id: 'wish-violao',
      title: 'Tocar violão',
      description: '',
      plan_summary: 'Acordes básicos nos dias úteis; pausado durante as provas.',
      status: 'PAUSED',
      created_at: daysAgo(30).toISOString(),
      quest_ids: ['rec-violao-acordes'],
    },
    {
      id: 'wish-leitura',
      title: 'Ler um livro por mês',
      description: '',
      plan_summary: 'Vinte páginas por noite durante um mês.',
      status: 'COMPLETED',
      created_at: daysAgo(60).toISOString(),
      quest_ids: ['rec-leitura'],
    },
  ];
  return { wishes, recurring };
}
