// The demo account's board: fourteen cards over the three columns, with
// accented labels, every difficulty in use, focus minutes on a few, and dues
// around the seed's time (one overdue in Doing, one due in a few hours, one in
// two days, some without). The Done cards are the latest completions of the
// demo's points log, so the figures agree. One card's description shows every
// form the description preview draws.

import type { Board, BoardCard, BoardColumn, BoardLabel } from './account-data.ts';
import { bareColumns } from './account-data.ts';

const HOUR_MS = 60 * 60 * 1000;

const LABELS = {
  estudo: { id: 'lbl-estudo', name: 'Estudo', color: 'green' },
  casa: { id: 'lbl-casa', name: 'Casa', color: 'blue' },
  saude: { id: 'lbl-saude', name: 'Saúde', color: 'red' },
  financas: { id: 'lbl-financas', name: 'Finanças', color: 'yellow' },
  musica: { id: 'lbl-musica', name: 'Música', color: 'purple' },
} as const satisfies Record<string, BoardLabel>;

type LabelKey = keyof typeof LABELS;

/** A moment as the description's task lines write it: YYYY-MM-DDTHH:MM, São Paulo time. */
const localStamp = (moment: Date) =>
  new Intl.DateTimeFormat('sv-SE', {
    timeZone: 'America/Sao_Paulo',
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
  })
    .format(moment)
    .replace(' ', 'T');

/** The study guide's description: headings, a kicker, progress bars, stat chips, task lists, events, points, lists, links and both widgets. */
function studyGuide(inHours: (hours: number) => Date): string {
  const quiz = {
    questions: [
      {
        q: 'Qual é a derivada de x²?',
        options: ['x', '2x', 'x²/2'],
        answer: 1,
        explanation: 'Regra da potência: a derivada de xⁿ é n·xⁿ⁻¹.',
      },
      { q: 'Quanto vale o limite de sen(x)/x quando x tende a 0?', options: ['0', '1', 'Não existe'], answer: 1 },
    ],
  };
  const flashcards = {
    cards: [
      { front: 'Teorema Fundamental do Cálculo', back: 'A integral de f′ de a até b é f(b) − f(a).' },
      { front: 'Regra da cadeia', back: '(f∘g)′(x) = f′(g(x)) · g′(x)' },
      { front: 'Integração por partes', back: '∫u dv = uv − ∫v du' },
    ],
  };
  return [
    '## Plano para as provas finais:',
    '📌 *Prioridade do semestre* 📌',
    'Revisar **toda a matéria** antes da semana de provas, com *sessões curtas* e `revisão espaçada`. Ementa em https://www.example.edu.br/calculo/ementa.',
    '──────────',
    '### Progresso',
    'Capítulos: `███░░░░░░░` 2/6 (33%)',
    'EXP: `██████░░░░` 1380/2400 (57%)',
    '🧠 INT: `22` 👁 PER: `17` ⚡ AGI: `15`',
    '### Tarefas ligadas',
    '**Atrasados** (1):',
    `- (5) Escrever o resumo do artigo [Doing] — venceu ${localStamp(inHours(-24))} (24h atrás)`,
    '**Próximos** (2):',
    `- (3) Revisar o capítulo 3 de cálculo [To Do] — vence ${localStamp(inHours(24))} (em 24h)`,
    `- (8) Montar os slides do seminário [Doing] — vence ${localStamp(inHours(48))} (em 48h)`,
    '### Histórico',
    '[09:30] CARD.MOVED — Montar os slides do seminário → Doing',
    '[18:10] POMODORO.COMPLETED — Sessão de foco de 25min',
    '+60 EXP — capítulo 2 revisado',
    '-20 EXP — revisão adiada',
    '### Lembretes',
    '- Levar a calculadora e dois lápis.',
    '• Dormir cedo na véspera.',
    'ID: 5f3a9c2e',
    '```a2ui:quiz',
    JSON.stringify(quiz),
    '```',
    '```a2ui:flashcards',
    JSON.stringify(flashcards),
    '```',
  ].join('\n');
}

/** The demo board at `now`, the service's time at seed. Built fresh on every call. */
export function demoBoard(now: Date): Board {
  const inHours = (hours: number) => new Date(now.getTime() + hours * HOUR_MS);
  const dueIn = (hours: number) => inHours(hours).toISOString();
  const [todo, doing, done] = bareColumns() as [BoardColumn, BoardColumn, BoardColumn];
  const card = (
    column: BoardColumn,
    {
      id,
      title,
      labels = [],
      ...fields
    }: Partial<Omit<BoardCard, 'labels'>> & Pick<BoardCard, 'id' | 'title'> & { labels?: LabelKey[] },
  ) => {
    column.cards.push({
      id,
      title,
      difficulty: null,
      desc: '',
      due: null,
      minutes: 0,
      ...fields,
      due_complete: column.name === 'Done',
      labels: labels.map((key) => ({ ...LABELS[key] })),
      list: column.name,
    });
  };

  card(todo, {
    id: 'card-orcamento',
    title: 'Fechar o orçamento de janeiro',
    difficulty: 5,
    desc: 'Somar as contas fixas e decidir quanto guardar.',
    due: dueIn(4),
    labels: ['financas'],
  });
  card(todo, {
    id: 'card-calculo',
    title: 'Revisar o capítulo 3 de cálculo',
    difficulty: 3,
    desc: 'Refazer os exercícios ímpares e anotar as dúvidas.',
    due: dueIn(24),
    labels: ['estudo'],
  });
  card(todo, {
    id: 'card-guia',
    title: 'Guia de estudo para as provas finais',
    difficulty: 13,
    desc: studyGuide(inHours),
    due: dueIn(5 * 24),
    labels: ['estudo'],
  });
  card(todo, {
    id: 'card-escalas',
    title: 'Praticar escalas no violão',
    difficulty: 2,
    labels: ['musica'],
    minutes: 40,
  });
  card(todo, { id: 'card-dentista', title: 'Marcar consulta no dentista', difficulty: 1, labels: ['saude'] });
  card(todo, { id: 'card-estante', title: 'Organizar a estante', difficulty: 1, labels: ['casa'] });

  card(doing, {
    id: 'card-slides',
    title: 'Montar os slides do seminário',
    difficulty: 8,
    desc: 'Dez slides no máximo; ensaiar uma vez em voz alta.',
    due: dueIn(48),
    labels: ['estudo'],
    minutes: 25,
  });
  // Overdue: what the Hoje page proposes as the next step.
  card(doing, {
    id: 'card-resumo',
    title: 'Escrever o resumo do artigo',
    difficulty: 5,
    due: dueIn(-24),
    labels: ['estudo'],
    minutes: 50,
  });
  card(doing, {
    id: 'card-caminhada',
    title: 'Caminhar 30 minutos no parque',
    difficulty: 2,
    labels: ['saude'],
    minutes: 30,
  });
  card(doing, {
    id: 'card-comprovantes',
    title: 'Separar os comprovantes do imposto de renda',
    difficulty: 21,
    desc: 'Recibos médicos, informe do banco e da faculdade.',
    labels: ['financas', 'casa'],
  });

  // Newest completion first, as each reached the top of Done.
  card(done, {
    id: 'card-material',
    title: 'Separar o material da semana',
    difficulty: 3,
    due: dueIn(-12),
    labels: ['estudo'],
  });
  card(done, { id: 'card-conta-luz', title: 'Pagar a conta de luz', difficulty: 1, due: dueIn(-24), labels: ['casa'] });
  card(done, {
    id: 'card-fisica',
    title: 'Revisar as anotações de Física',
    difficulty: 5,
    labels: ['estudo'],
    minutes: 45,
  });
  card(done, { id: 'card-lampada', title: 'Trocar a lâmpada da cozinha', difficulty: 1, labels: ['casa'] });

  return {
    columns: [todo, doing, done],
    labels: Object.values(LABELS).map((label) => ({ ...label })),
    can_finalize_sprint: true,
    counters: { sprints_finalized: 3, cards_completed_total: 42, hunt_minutes_total: 615 },
    archived: [],
    rewarded_card_ids: done.cards.map((finished) => finished.id),
  };
}
