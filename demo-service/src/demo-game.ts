// The demo account's game: a mid-level player two weeks into the habit, with
// something in every record the Hoje page shows (a running penalty, points to
// distribute, quests, automations out on missions). Times are relative to
// `now`, the service's time at seed.

import type { AttributeCode, GameProfile } from './account-data.ts';
import { demoWishes } from './demo-wishes.ts';
import type { ExpLogEntry, GameQuest, GameRecords, InventoryItem, Mission, Shadow } from './game-records.ts';
import { saoPauloDate } from './sao-paulo-time.ts';

const HOUR_MS = 60 * 60 * 1000;
const DAY_MS = 24 * HOUR_MS;

/** The player's calendar date (YYYY-MM-DD) of a moment: São Paulo's, like due dates and weeks. */
export function calendarDate(moment: Date): string {
  return saoPauloDate(moment);
}

/** The profile and every record of the demo player. Built fresh on every call. */
export function demoGame(now: Date): GameRecords & { profile: GameProfile } {
  const inHours = (hours: number) => new Date(now.getTime() + hours * HOUR_MS).toISOString();
  const inDays = (days: number) => inHours(days * 24);
  const dayOffset = (days: number) => calendarDate(new Date(now.getTime() + days * DAY_MS));

  const profile: GameProfile = {
    level: 12,
    exp: 1380,
    exp_to_next: 2400,
    rank: 'C',
    player_class: 'HUNTER_C',
    title: 'Estrategista Disciplinado',
    streak_days: 6,
    gold: 14,
    silver: 37,
    bronze: 82,
    ascension_completed: false,
    debuffs: ['Exaustão: -10% de pontos'],
    mp: 35,
    mp_max: 80,
    stamina_current: 46,
    stamina_max: 130,
    attributes: { FOR: 12, AGI: 15, VIT: 13, INT: 22, PER: 17 },
    unspent_points: 3,
  };

  const penalties = [
    {
      id: 'pen-exaustao',
      penalty_type: 'Exaustão',
      severity: 2,
      expires_at: inHours(5),
      effects: { 'Ganho de pontos': '-10%', 'Regeneração de energia': '-1/min' },
      triggered_by: 'Tarefa vencida em Doing: Escrever o resumo do artigo',
    },
  ];

  const skills = [
    skill(
      'skl-foco',
      'Foco Profundo',
      4,
      180,
      300,
      37,
      '+5% pontos em sessões de foco',
      'Cresce a cada sessão de foco concluída.',
    ),
    skill('skl-leitura', 'Leitura Dinâmica', 3, 90, 250, 21, null, 'Tarefas com o rótulo Estudo.'),
    skill('skl-organizacao', 'Organização', 2, 140, 200, 14, '-1 de energia por tarefa de Casa', null),
    skill(
      'skl-resiliencia',
      'Resiliência',
      2,
      35,
      200,
      9,
      'Penalidades duram 1h a menos',
      'Cresce ao cumprir metas com penalidade ativa.',
    ),
    skill('skl-planejamento', 'Planejamento Semanal', 1, 60, 150, 4, null, 'Cresce ao concluir metas semanais.'),
  ];

  // Oldest first, as the points moved; a read answers newest first.
  const exp_log: ExpLogEntry[] = [
    ['CARD_COMPLETED', 'Tarefa concluída: Ler o capítulo 1 de Algoritmos', 60, { INT: 1 }, -13.6],
    ['POMODORO', 'Sessão de foco de 20min', 25, {}, -13.5],
    ['DAILY', 'Atividade diária cumprida', 20, {}, -13.2],
    ['CARD_COMPLETED', 'Tarefa concluída: Lavar a louça', 10, { VIT: 1 }, -12.4],
    ['POMODORO', 'Sessão de foco de 15min', 18, {}, -11.7],
    ['QUEST_COMPLETED', 'Meta concluída: Três dias seguidos de estudo', 150, { INT: 1, PER: 1 }, -11.3],
    ['CARD_COMPLETED', 'Tarefa concluída: Responder os e-mails da faculdade', 30, { AGI: 1 }, -10.5],
    ['MISSION', 'Recompensa de missão: Vigia do Calendário', 45, {}, -9.8],
    ['DAILY', 'Atividade diária cumprida', 20, {}, -9.2],
    ['CARD_COMPLETED', 'Tarefa concluída: Fazer a lista de exercícios 2', 90, { INT: 2 }, -8.6],
    ['LEVEL_UP', 'Nível 12 alcançado', 0, {}, -8.6],
    ['POMODORO', 'Sessão de foco de 20min', 25, {}, -7.9],
    ['QUEST_FAILED', 'Meta falhou: Academia três vezes na semana', -80, {}, -7.0],
    ['CARD_COMPLETED', 'Tarefa concluída: Trocar a lâmpada da cozinha', 10, { FOR: 1 }, -6.4],
    ['DAILY', 'Atividade diária cumprida', 20, {}, -5.2],
    ['POMODORO', 'Sessão de foco de 10min', 12, {}, -4.7],
    ['CARD_COMPLETED', 'Tarefa concluída: Revisar as anotações de Física', 60, { INT: 1, PER: 1 }, -4.3],
    ['MISSION', 'Recompensa de missão: Sentinela Noturna', 30, {}, -3.8],
    ['STREAK', 'Sequência de 5 dias', 50, {}, -1.2],
    ['CARD_COMPLETED', 'Tarefa concluída: Pagar a conta de luz', 10, { VIT: 1 }, -1.1],
    ['PENALTY', 'Penalidade: Exaustão', -40, { VIT: -1 }, -0.8],
    ['POMODORO', 'Sessão de foco de 20min', 25, {}, -0.6],
    ['SKILL', 'Foco Profundo subiu para o nível 4', 0, {}, -0.6],
    ['CARD_COMPLETED', 'Tarefa concluída: Separar o material da semana', 30, { AGI: 1 }, -0.3],
    ['POMODORO', 'Sessão de foco de 15min', 18, {}, -0.1],
  ].map(([source, detail, amount, attributes, days], index) => ({
    id: `exp-${String(index + 1).padStart(3, '0')}`,
    amount: amount as number,
    source: source as string,
    source_detail: detail as string,
    attributes_affected: attributes as Partial<Record<AttributeCode, number>>,
    created_at: inDays(days as number),
  }));

  const quest = ({
    id,
    quest_type,
    title,
    ...fields
  }: Partial<GameQuest> & Pick<GameQuest, 'id' | 'quest_type' | 'title'>): GameQuest => ({
    id,
    quest_type,
    title,
    description: '',
    objective: '',
    status: 'ACTIVE',
    deadline: null,
    expired: false,
    days_overdue: 0,
    progress_current: 0,
    progress_total: 0,
    reward_exp: 0,
    reward_extra: {},
    penalty: {},
    completed_at: null,
    ...fields,
  });
  const quests: GameQuest[] = [
    quest({
      id: 'qst-resumo-artigo',
      quest_type: 'CHALLENGE',
      title: 'Entregar o resumo do artigo',
      description: 'O resumo do artigo de metodologia ficou para trás.',
      objective: 'Concluir a tarefa "Escrever o resumo do artigo".',
      deadline: inDays(-1),
      progress_current: 2,
      progress_total: 3,
      reward_exp: 400,
      reward_extra: { ouro: 3 },
      penalty: { exp: 120 },
    }),
    quest({
      id: 'qst-foco-semana',
      quest_type: 'WEEKLY',
      title: 'Cinco sessões de foco na semana',
      description: 'Sessões de pelo menos 15 minutos contam.',
      objective: 'Concluir 5 sessões de foco até domingo.',
      deadline: inDays(3),
      progress_current: 3,
      progress_total: 5,
      reward_exp: 250,
      reward_extra: { prata: 10 },
      penalty: { exp: 80 },
    }),
    quest({
      id: 'qst-diaria',
      quest_type: 'DAILY',
      title: 'Concluir uma tarefa hoje',
      description: 'Mantém a sequência e afasta a fadiga.',
      objective: 'Mover uma tarefa para Done antes da meia-noite.',
      deadline: inHours(8),
      progress_current: 0,
      progress_total: 1,
      reward_exp: 40,
      penalty: { exp: 20, VIT: 1 },
    }),
    quest({
      id: 'qst-prova-calculo',
      quest_type: 'BOSS',
      title: 'Prova de Cálculo I',
      description: 'Chegar à prova com toda a matéria revisada.',
      objective: 'Revisar os 6 capítulos da ementa.',
      deadline: inDays(9),
      progress_current: 2,
      progress_total: 6,
      reward_exp: 800,
      reward_extra: { ouro: 10, item: 'Caderno Raro' },
      penalty: { exp: 200 },
    }),
    quest({
      id: 'qst-tres-dias',
      quest_type: 'CHALLENGE',
      title: 'Três dias seguidos de estudo',
      objective: 'Uma tarefa de Estudo por dia, três dias seguidos.',
      status: 'COMPLETED',
      deadline: inDays(-11),
      progress_current: 3,
      progress_total: 3,
      reward_exp: 150,
      completed_at: inDays(-11.3),
    }),
    quest({
      id: 'qst-academia',
      quest_type: 'WEEKLY',
      title: 'Academia três vezes na semana',
      objective: 'Registrar três treinos na semana.',
      status: 'FAILED',
      deadline: inDays(-7),
      progress_current: 1,
      progress_total: 3,
      reward_exp: 120,
      penalty: { exp: 80 },
    }),
  ];

  const recurring = [
    {
      id: 'rec-ingles',
      title: 'Inglês todo dia',
      description: 'Vinte minutos de inglês por dia, com leitura ou áudio.',
      status: 'ACTIVE',
      recurrence: 'DAILY',
      objective_per_day: 'Estudar inglês por 20 minutos',
      card_difficulty: 2,
      card_name_template: 'Inglês: 20 minutos',
      card_labels: 'Estudo',
      start_date: dayOffset(-12),
      end_date: dayOffset(78),
      progress_current: 11,
      progress_total: 90,
    },
    {
      id: 'rec-revisao-quadro',
      title: 'Revisão do quadro',
      description: 'Arrumar o quadro e escolher as prioridades no fim do dia útil.',
      status: 'ACTIVE',
      recurrence: 'WEEKDAY',
      objective_per_day: 'Revisar as colunas e escolher três prioridades',
      card_difficulty: 1,
      card_name_template: 'Revisar o quadro',
      card_labels: 'Casa',
      start_date: dayOffset(-20),
      end_date: dayOffset(40),
      progress_current: 14,
      progress_total: 43,
    },
    {
      id: 'rec-violao',
      title: 'Violão a cada quinze dias',
      description: 'Uma aula longa de violão a cada duas semanas, parada durante as provas.',
      status: 'PAUSED',
      recurrence: 'BIWEEKLY',
      objective_per_day: 'Praticar uma música nova por uma hora',
      card_difficulty: 5,
      card_name_template: 'Aula de violão',
      card_labels: '',
      start_date: dayOffset(-30),
      end_date: dayOffset(60),
      progress_current: 2,
      progress_total: 7,
    },
    {
      id: 'rec-agua',
      title: 'Beber água ao acordar',
      description: 'Um copo de água antes do café, todos os dias, por três semanas.',
      status: 'COMPLETED',
      recurrence: 'CUSTOM',
      objective_per_day: 'Um copo de água antes do café',
      card_difficulty: 1,
      card_name_template: 'Copo de água',
      card_labels: 'Saúde',
      start_date: dayOffset(-40),
      end_date: dayOffset(-20),
      progress_current: 21,
      progress_total: 21,
    },
  ];

  const shadows: Shadow[] = [
    shadow(
      'shd-vigia',
      'Vigia do Calendário',
      'B',
      8,
      6,
      ['Lembra prazos', 'Agrupa compromissos'],
      'Planejar o semestre',
    ),
    shadow(
      'shd-sentinela',
      'Sentinela Noturna',
      'A',
      11,
      4,
      ['Bloqueia distrações', 'Guarda o foco'],
      'Maratona de revisão',
    ),
    shadow('shd-arquivista', 'Arquivista', 'C', 5, 3, ['Organiza anotações'], 'Organizar as anotações de Física'),
    shadow('shd-mensageiro', 'Mensageiro', 'D', 3, 2, ['Responde e-mails'], 'Responder os e-mails da faculdade'),
    shadow('shd-escudeiro', 'Escudeiro', 'E', 1, 1, ['Carrega tarefas pequenas'], 'Fazer a lista de exercícios 2'),
  ];

  const mission = (
    id: string,
    shadowId: string,
    status: string,
    missionType: string,
    startedHoursAgo: number,
    hours: number,
    difficulty: number,
  ): Mission => ({
    id,
    shadow_id: shadowId,
    status,
    mission_type: missionType,
    started_at: inHours(-startedHoursAgo),
    completes_at: inHours(hours - startedHoursAgo),
    duration_hours: hours,
    difficulty,
  });
  const missions: Mission[] = [
    mission('msn-antiga', 'shd-vigia', 'COMPLETED', 'RECON', 30, 2, 1),
    // Returns in an hour and a half.
    mission('msn-defesa', 'shd-sentinela', 'RUNNING', 'DEFENSE', 4.5, 6, 4),
    // Back since half an hour, waiting to be collected.
    mission('msn-coleta', 'shd-arquivista', 'RUNNING', 'RESOURCE_GATHER', 4.5, 4, 2),
  ];

  // The streak's days, each with its target met; today has no activity yet.
  const daily: GameRecords['daily'] = {};
  [2, 1, 3, 1, 2, 1].forEach((cards, index) => {
    daily[dayOffset(-(index + 1))] = { target_met: true, cards_completed: cards };
  });
  daily[dayOffset(-7)] = { target_met: false, cards_completed: 0 };

  const planned = demoWishes(now);
  recurring.push(...planned.recurring);

  return {
    profile,
    penalties,
    skills,
    exp_log,
    quests,
    recurring,
    shadows,
    missions,
    daily,
    wishes: planned.wishes,
    inventory: demoInventory(),
  };
}

/** Items of every rarity and kind; the blade and the hood are worn. */
function demoInventory(): InventoryItem[] {
  const item = (
    id: string,
    name: string,
    description: string,
    rarity: InventoryItem['rarity'],
    kind: string,
    stats: Record<string, number>,
    equipped = false,
  ): InventoryItem => {
    const worn = ['weapon', 'armor', 'helmet', 'boots', 'accessory'].includes(kind);
    return { id, name, description, rarity, slot: worn ? kind : null, item_type: kind, stats, equipped };
  };
  return [
    item('itm-lamina', 'Lâmina do Foco', 'Corta distrações pela raiz.', 'RARE', 'weapon', { FOR: 3, AGI: 1 }, true),
    item('itm-capuz', 'Capuz do Estudante', 'Silencia o barulho ao redor.', 'UNCOMMON', 'helmet', { INT: 2 }, true),
    item('itm-adaga', 'Adaga Enferrujada', 'Já viu dias melhores.', 'COMMON', 'weapon', { FOR: 1 }),
    item('itm-cota', 'Cota de Rotina', 'Protege contra dias caóticos.', 'EPIC', 'armor', { VIT: 4, FOR: 1 }),
    item('itm-botas', 'Botas da Constância', 'Um passo por dia.', 'UNCOMMON', 'boots', { AGI: 2 }),
    item('itm-anel', 'Anel do Monarca', 'Pesa como uma promessa cumprida.', 'LEGENDARY', 'accessory', {
      PER: 5,
      INT: 3,
    }),
    item('itm-runa', 'Runa da Memória', 'Guarda o que foi estudado.', 'RARE', 'rune', { INT: 1 }),
    item('itm-pocao', 'Poção de Energia', '', 'COMMON', 'consumable', {}),
    item('itm-pocao-2', 'Poção de Energia', '', 'COMMON', 'consumable', {}),
  ];
}

function skill(
  id: string,
  skillName: string,
  level: number,
  exp: number,
  expToNext: number,
  timesUsed: number,
  passiveEffect: string | null,
  description: string | null,
) {
  return {
    id,
    skill_name: skillName,
    skill_level: level,
    exp,
    exp_to_next: expToNext,
    times_used: timesUsed,
    passive_effect: passiveEffect,
    description,
  };
}

function shadow(
  id: string,
  name: string,
  rank: Shadow['rank'],
  level: number,
  loyalty: number,
  abilities: string[],
  sourceCard: string,
): Shadow {
  return {
    id,
    name,
    rank,
    shadow_level: level,
    loyalty_level: loyalty,
    abilities,
    times_invoked: level * 3,
    source_card_name: sourceCard,
    shadow_type: 'AUTOMATION',
  };
}
