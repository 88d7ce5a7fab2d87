// The demo assistant: a scripted Run picked by keywords of the user's message.
// It reasons briefly, calls tools over the account's real board and game data
// (answered in the compact line forms the interface draws as widgets) and
// writes its reply word by word. Pure except for the tool steps, which read or
// change the account when the stream reaches them.
import type { AccountData, BoardCard } from './account-data.ts';
import { DONE } from './board.ts';
import { boardStats } from './card-rewards.ts';

/** One AG-UI event, as sent in a `data:` line. */
export type RunEvent = { type: string } & Record<string, unknown>;

export interface RunContext {
  data: AccountData;
  now: Date;
  threadId: string;
  runId: string;
  /** A guided (tutor) conversation. */
  mestre: boolean;
  /** What the sprint finalization publishes. */
  publish(type: string, event: string, metadata: Record<string, unknown>): void;
}

const two = (n: number) => String(n).padStart(2, '0');

/** "YYYY-MM-DDTHH:MM" in São Paulo (UTC−3, no daylight saving). */
function saoPauloStamp(iso: string): string {
  const shifted = new Date(Date.parse(iso) - 3 * 3_600_000);
  return `${shifted.getUTCFullYear()}-${two(shifted.getUTCMonth() + 1)}-${two(shifted.getUTCDate())}T${two(shifted.getUTCHours())}:${two(shifted.getUTCMinutes())}`;
}

/** A card in the line form the rich reply draws as a task item. */
export function cardLine(card: BoardCard, now: Date): string {
  let line = `- (${card.difficulty ?? 1}) ${card.title} [${card.list}]`;
  if (card.due) {
    const hours = (Date.parse(card.due) - now.getTime()) / 3_600_000;
    const overdue = hours < 0;
    const mark = overdue ? `(${Math.abs(hours).toFixed(1)}h atrás)` : `(em ${hours.toFixed(1)}h)`;
    line += ` — ${overdue ? 'venceu' : 'vence'} ${saoPauloStamp(card.due)} ${mark}`;
  }
  return `${line} (ID: ${card.id.replace(/[^0-9a-f]/gi, '').slice(0, 8) || '0'})`;
}

const openCards = (data: AccountData) => data.board.columns.filter((c) => c.name !== DONE).flatMap((c) => c.cards);

export function overdueCards(data: AccountData, now: Date): BoardCard[] {
  return openCards(data).filter((card) => card.due && !card.due_complete && Date.parse(card.due) < now.getTime());
}

function viewBoard(data: AccountData, now: Date): string {
  const parts = data.board.columns.map((column) => {
    const lines = column.cards.map((card) => cardLine(card, now));
    return [`**${column.name}** (${column.cards.length}):`, ...lines].join('\n');
  });
  return parts.join('\n\n');
}

function overdueReport(data: AccountData, now: Date): string {
  const late = overdueCards(data, now);
  if (late.length === 0) return 'Nenhuma tarefa atrasada.';
  return [`⚠ **Atrasados** (${late.length}):`, ...late.map((card) => cardLine(card, now))].join('\n');
}

function playerStatus(data: AccountData, now: Date): string {
  const p = data.game.profile;
  const stats = boardStats(data, now);
  const bar = (current: number, max: number) => {
    const filled = max > 0 ? Math.round((10 * Math.min(current, max)) / max) : 0;
    return `\`${'█'.repeat(filled)}${'░'.repeat(10 - filled)}\``;
  };
  const pct = (current: number, max: number) => (max > 0 ? Math.round((100 * current) / max) : 0);
  const lines = [`# Nível ${p.level} · ${p.title}`];
  if (p.exp !== null && p.exp_to_next !== null) {
    lines.push(`EXP: ${bar(p.exp, p.exp_to_next)} ${p.exp}/${p.exp_to_next} (${pct(p.exp, p.exp_to_next)}%)`);
  }
  if (p.stamina_current !== null && p.stamina_max !== null) {
    const [c, m] = [p.stamina_current, p.stamina_max];
    lines.push(`Stamina: ${bar(c, m)} ${c}/${m} (${pct(c, m)}%)`);
  }
  const a = p.attributes as Record<string, number>;
  lines.push(
    Object.entries(a)
      .map(([code, value]) => `◆ ${code}: \`${value}\``)
      .join('  '),
  );
  lines.push(`🔥 Sequência: ${stats.streak_days} dias · ✅ ${stats.cards_completed_week} tarefas na semana`);
  return lines.join('\n');
}

function weekReport(data: AccountData, now: Date): string {
  const stats = boardStats(data, now);
  const recent = data.game.exp_log.slice(-6).reverse();
  const lines = [`✅ ${stats.cards_completed_week} tarefas concluídas nesta semana.`];
  for (const entry of recent) {
    lines.push(`${entry.amount >= 0 ? '+' : ''}${entry.amount} EXP — ${entry.source_detail ?? entry.source}`);
  }
  return lines.join('\n');
}

/** Moves every Done card to the sprint's history; the result text names what moved. */
function finalizeSprint(context: RunContext): string {
  const { board } = context.data;
  const done = board.columns.find((column) => column.name === DONE);
  const moved = done ? done.cards.splice(0) : [];
  board.archived.push(...moved);
  board.counters.sprints_finalized += 1;
  context.publish('SPRINT', 'FINALIZED', { cards: moved.length });
  if (moved.length === 0) return '✅ Sprint finalizada: nenhuma tarefa em Done para arquivar.';
  return [
    `✅ Sprint finalizada: ${moved.length} tarefa(s) movida(s) para o histórico.`,
    ...moved.map((card) => `• ${card.title}`),
  ].join('\n');
}

interface Plan {
  reasoning: string;
  tools: { name: string; args: Record<string, unknown>; run: () => string }[];
  reply: (results: string[]) => string;
}

function pickPlan(text: string, context: RunContext): Plan {
  const { data, now } = context;
  const lower = text.toLowerCase();
  if (context.mestre) {
    const card = /Card: (.+)/.exec(text)?.[1]?.trim() ?? 'o tema da sessão';
    return {
      reasoning: 'Sessão guiada: começar pelo objetivo, depois dividir em passos curtos.',
      tools: [],
      reply: () =>
        [
          `### Vamos estudar: ${card}`,
          'Proponho três passos para esta sessão:',
          '- **Objetivo**: diga em uma frase o que você quer saber ao final.',
          '- **Leitura ativa**: leia a fonte por 10 minutos e anote as dúvidas.',
          '- **Revisão**: explique com suas palavras o que aprendeu.',
          'Qual é o seu objetivo para hoje?',
        ].join('\n'),
    };
  }
  if (lower.includes('finalizar sprint') || lower.includes('finalize a sprint')) {
    return {
      reasoning: 'O usuário pediu para finalizar a sprint: mover as tarefas de Done para o histórico.',
      tools: [{ name: 'finalize_sprint', args: {}, run: () => finalizeSprint(context) }],
      reply: (results) =>
        results[0]?.includes('nenhuma')
          ? 'Pronto: a sprint foi finalizada, mas não havia tarefas concluídas para arquivar.'
          : 'Pronto! A sprint foi finalizada e as tarefas concluídas foram para o histórico. Bom trabalho!',
    };
  }
  if (lower.includes('atrasad')) {
    return {
      reasoning: 'Buscar as tarefas com prazo vencido.',
      tools: [{ name: 'get_overdue_cards', args: {}, run: () => overdueReport(data, now) }],
      reply: () => {
        const late = overdueCards(data, now).length;
        return late === 0
          ? 'Boa notícia: você não tem tarefas atrasadas.'
          : `Você tem **${late}** tarefa(s) atrasada(s). Sugiro começar pela de maior dificuldade.`;
      },
    };
  }
  if (lower.includes('conclu') || lower.includes('semana')) {
    return {
      reasoning: 'Ler o histórico de pontos da semana.',
      tools: [{ name: 'get_exp_log', args: { limit: 6 }, run: () => weekReport(data, now) }],
      reply: () =>
        `Nesta semana você concluiu ${boardStats(data, now).cards_completed_week} tarefa(s). Continue assim!`,
    };
  }
  if (lower.includes('reuni')) {
    return {
      reasoning: 'Procurar reuniões recentes com itens de ação.',
      tools: [
        { name: 'scan_meetings_for_cards', args: { days: 7 }, run: () => 'Nenhuma reunião nova nos últimos 7 dias.' },
      ],
      reply: () => 'Não encontrei reuniões novas para transformar em tarefas.',
    };
  }
  if (lower.includes('status') || lower.includes('dia')) {
    return {
      reasoning: 'Ler o perfil e o quadro para montar o status.',
      tools: [{ name: 'get_player_status', args: {}, run: () => playerStatus(data, now) }],
      reply: () => {
        const open = openCards(data).length;
        return `Aqui está o seu status. Você tem **${open}** tarefa(s) em aberto no quadro.`;
      },
    };
  }
  if (lower.includes('board') || lower.includes('quadro') || lower.includes('tarefa') || lower.includes('resumo')) {
    return {
      reasoning: 'Consultar o quadro e resumir o que está em andamento.',
      tools: [{ name: 'view_board', args: {}, run: () => viewBoard(data, now) }],
      reply: () => {
        const counts = data.board.columns.map((c) => `${c.cards.length} em ${c.name}`).join(', ');
        return `Resumo do seu quadro: ${counts}. Quer que eu priorize as próximas tarefas?`;
      },
    };
  }
  return {
    reasoning: 'Pedido geral: responder diretamente.',
    tools: [],
    reply: () =>
      'Posso ajudar com suas tarefas, estudos e planejamento. Experimente pedir o **status**, um **resumo do board** ou os **cards atrasados**.',
  };
}

/** Words with their following spaces: about one token each. */
export const tokensOf = (text: string): string[] => text.match(/\S+\s*|\s+/g) ?? [];

/**
 * The Run's events for `text`, from RUN_STARTED to RUN_FINISHED. A generator:
 * each tool runs (and the sprint is finalized) only when the stream reaches it,
 * so a Run cut before a tool changes nothing.
 */
export function* scriptRun(text: string, context: RunContext): Generator<RunEvent, void, undefined> {
  const { threadId, runId } = context;
  const plan = pickPlan(text, context);
  yield { type: 'RUN_STARTED', threadId, runId };
  const reasoningId = `${runId}-r`;
  yield { type: 'REASONING_START', messageId: reasoningId };
  yield { type: 'REASONING_MESSAGE_START', messageId: reasoningId, role: 'assistant' };
  for (const delta of tokensOf(plan.reasoning))
    yield { type: 'REASONING_MESSAGE_CONTENT', messageId: reasoningId, delta };
  yield { type: 'REASONING_MESSAGE_END', messageId: reasoningId };
  yield { type: 'REASONING_END', messageId: reasoningId };
  const messageId = `${runId}-m`;
  const results: string[] = [];
  for (const [index, tool] of plan.tools.entries()) {
    const toolCallId = `${runId}-t${index}`;
    yield { type: 'TOOL_CALL_START', toolCallId, toolCallName: tool.name, parentMessageId: messageId };
    yield { type: 'TOOL_CALL_ARGS', toolCallId, delta: JSON.stringify(tool.args) };
    yield { type: 'TOOL_CALL_END', toolCallId };
    const content = tool.run();
    results.push(content);
    yield { type: 'TOOL_CALL_RESULT', toolCallId, messageId, content, role: 'tool' };
  }
  yield { type: 'TEXT_MESSAGE_START', messageId, role: 'assistant' };
  for (const delta of tokensOf(plan.reply(results))) yield { type: 'TEXT_MESSAGE_CONTENT', messageId, delta };
  yield { type: 'TEXT_MESSAGE_END', messageId };
  yield { type: 'RUN_FINISHED', threadId, runId };
}

/** Lines in the reply's usual forms, for a long reply: headings, bold, lists, progress, plain text. */
function longLine(index: number): string {
  const n = index + 1;
  switch (index % 5) {
    case 0:
      return `### Parte ${n}\n`;
    case 1:
      return `Resumo ${n}: **${n % 7} tarefas** abertas e ${n % 3} com prazo nesta semana.\n`;
    case 2:
      return `- Revisar o item ${n} do quadro e anotar o próximo passo\n`;
    case 3:
      return `Progresso ${n}: \`${'█'.repeat(n % 10)}${'░'.repeat(10 - (n % 10))}\` ${(n % 10) * 10}%\n`;
    default:
      return `Uma linha de texto simples, com acentuação e pontuação, para medir o desenho contínuo da resposta ${n}.\n`;
  }
}

/**
 * The same Run with its reply lengthened to about `tokens` text events: the
 * extra lines go just before TEXT_MESSAGE_END.
 */
export function* lengthened(script: Iterable<RunEvent>, tokens: number): Generator<RunEvent, void, undefined> {
  let sent = 0;
  for (const event of script) {
    if (event.type === 'TEXT_MESSAGE_CONTENT') sent += 1;
    if (event.type === 'TEXT_MESSAGE_END') {
      const messageId = event.messageId;
      for (let line = 0; sent < tokens; line++) {
        for (const delta of tokensOf(`${line === 0 ? '\n' : ''}${longLine(line)}`)) {
          yield { type: 'TEXT_MESSAGE_CONTENT', messageId, delta };
          sent += 1;
        }
      }
    }
    yield event;
  }
}
