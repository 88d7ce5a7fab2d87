// The demo account's memories and profile: about 25 memories over six weeks,
// evidence in all five groups with every kind, a consolidated summary with
// three interpretations, two earlier consolidations, and the policy's
// decisions behind them (kept texts and blocked ones). Dates relative to the seed.

import {
  auditEvent,
  decide,
  type AuditEvent,
  type MemoryData,
  type MemoryRecord,
  type ProfileEvidence,
} from './memories.ts';

const HOUR_MS = 3_600_000;
const DAY_MS = 24 * HOUR_MS;

/** [id, type, text, days before the seed, days since the last update (none: never updated), confirmed] */
type SeedMemory = [string, string, string, number, number?, boolean?];

const MEMORIES: SeedMemory[] = [
  ['mem-visual', 'preference', 'Aprendo melhor com exemplos visuais e gráficos antes da fórmula.', 40, 12, true],
  ['mem-manha', 'preference', 'Prefiro estudar de manhã cedo, antes do trabalho.', 38],
  ['mem-curto', 'directive', 'Explique em passos curtos e numerados, sem rodeios.', 35],
  ['mem-exemplos', 'directive', 'Sempre traga um exemplo com números antes da teoria.', 30],
  ['mem-pausas', 'preference', 'Faço pausas de cinco minutos a cada meia hora de estudo.', 22],
  ['mem-vestibular', 'reflection', 'Quero chegar ao vestibular do fim do ano com matemática em dia.', 41],
  ['mem-engenharia', 'reflection', 'Pretendo cursar engenharia civil.', 33, 20],
  ['mem-ingles-meta', 'reflection', 'Quero ler artigos técnicos em inglês sem tradutor.', 18],
  ['mem-log-base', 'study_doubt', 'Dúvida sobre mudança de base em logaritmos.', 27],
  ['mem-log-produto', 'study_doubt', 'Confundo o logaritmo do produto com o produto dos logaritmos.', 14],
  ['mem-seno', 'study_doubt', 'Por que o seno de 30 graus vale meio?', 6],
  ['mem-radiano', 'study_doubt', 'Como converter graus em radianos sem decorar?', 2],
  ['mem-pontes', 'conversation', 'Gosta de entender como as pontes são calculadas.', 36],
  ['mem-xadrez', 'conversation', 'Joga xadrez online nos fins de semana.', 29],
  ['mem-astronomia', 'conversation', 'Se interessa por astronomia e pelas distâncias entre planetas.', 16],
  ['mem-musica', 'conversation', 'Toca violão e quer entender a matemática das escalas.', 9],
  ['mem-artigo', 'paper_feedback', 'Achou o artigo sobre concreto protendido denso demais.', 11],
  ['mem-rev-1', 'daily_review', 'Revisão do dia: três lições de logaritmos concluídas.', 25],
  ['mem-rev-2', 'daily_review', 'Revisão do dia: errou duas questões de radianos e refez.', 8],
  ['mem-rev-3', 'daily_review', 'Revisão do dia: sequência de seis dias de estudo.', 1],
  ['mem-card-1', 'card_completion', 'Concluiu a tarefa "Resumo de funções exponenciais".', 20],
  ['mem-card-2', 'card_completion', 'Concluiu a tarefa "Lista de trigonometria".', 5],
  ['mem-sem-tipo', '', 'Mencionou que estuda na biblioteca do bairro.', 12],
  ['mem-leitura', 'conversation', 'Lê um capítulo de divulgação científica por semana.', 3],
  ['mem-foco', 'preference', 'Rende mais com o celular longe da mesa.', 0.2],
];

/** Texts the policy stopped, [type, text, days before the seed]. */
const BLOCKED: [string, string, number][] = [
  ['conversation', 'ok, valeu!', 9],
  ['conversation', 'obrigado', 6],
  ['conversation', 'Minha senha do portal é lua2024', 4],
  ['daily_review', 'sim', 3],
  ['conversation', 'a chave: sk-test-1234567890abcdef', 2],
  ['conversation', 'beleza', 1],
  ['preference', 'Meu CPF é 123.456.789-09', 0.5],
];

const at = (now: Date, daysBefore: number) => new Date(now.getTime() - daysBefore * DAY_MS).toISOString();

function otherEvidence(now: Date): ProfileEvidence[] {
  const base = { confirmed: false, memory_id: null };
  return [
    {
      ...base,
      id: 'ev-trk-logaritmos',
      group: 'goals',
      kind: 'study_track',
      text: 'Trilha de estudo: Logaritmos.',
      created_at: at(now, 39),
      updated_at: at(now, 39),
      track_id: 'trk-logaritmos',
    },
    {
      ...base,
      id: 'ev-trk-trigonometria',
      group: 'journey',
      kind: 'study_track',
      text: 'Trilha de estudo: Trigonometria.',
      created_at: at(now, 19),
      updated_at: at(now, 19),
      track_id: 'trk-trigonometria',
    },
    {
      ...base,
      id: 'ev-obs-logaritmos',
      group: 'learning',
      kind: 'observed_learning',
      text: 'Exercícios de propriedades dos logaritmos.',
      created_at: at(now, 13),
      updated_at: at(now, 4),
      track_id: 'trk-logaritmos',
      correct: 17,
      opportunities: 22,
    },
    {
      ...base,
      id: 'ev-obs-trigonometria',
      group: 'learning',
      kind: 'observed_learning',
      text: 'Exercícios do ciclo trigonométrico.',
      created_at: at(now, 7),
      updated_at: at(now, 2),
      track_id: 'trk-trigonometria',
      correct: 6,
      opportunities: 11,
    },
    {
      ...base,
      id: 'ev-antes-visual',
      group: 'preferences',
      kind: 'reflection',
      text: 'Interpretação anterior: começa pelo desenho e depois formaliza.',
      created_at: at(now, 24),
      updated_at: at(now, 24),
      track_id: null,
    },
  ];
}

export function demoMemories(now: Date): MemoryData {
  const records: MemoryRecord[] = MEMORIES.map(([id, type, memory, created, updated, confirmed]) => ({
    id,
    memory,
    metadata: { ...(type ? { memory_type: type } : {}), ...(confirmed ? { user_confirmed: true } : {}) },
    created_at: at(now, created),
    updated_at: at(now, updated ?? created),
  }));
  // Every kept memory passed the policy; the blocked texts are in the audit only.
  const audit: AuditEvent[] = [
    ...records.map((record) => ({
      ...auditEvent(
        decide(record.memory),
        String(record.metadata.memory_type ?? 'unknown'),
        new Date(record.created_at),
      ),
      id: `aud-${record.id}`,
    })),
    ...BLOCKED.map(([type, text, daysBefore], index) => ({
      ...auditEvent(decide(text), type, new Date(at(now, daysBefore))),
      id: `aud-blocked-${index + 1}`,
    })),
  ];
  return {
    records,
    other_evidence: otherEvidence(now),
    summary: {
      introduction:
        'Você estuda com método: prefere ver antes de formalizar, mira o vestibular e a engenharia, e seus exercícios de logaritmos já mostram base firme.',
      claims: [
        {
          title: 'Você aprende vendo primeiro',
          detail: 'Exemplos visuais e com números antes da teoria aparecem em várias conversas suas.',
          evidence_ids: ['ev-mem-visual', 'ev-mem-exemplos', 'ev-antes-visual'],
        },
        {
          title: 'A engenharia é o seu norte',
          detail: 'O vestibular do fim do ano e o curso de engenharia civil orientam a trilha de logaritmos.',
          evidence_ids: ['ev-mem-vestibular', 'ev-mem-engenharia', 'ev-trk-logaritmos'],
        },
        {
          title: 'Logaritmos estão ganhando base',
          detail: 'Você acerta a maior parte dos exercícios, mas ainda confunde as propriedades do produto.',
          evidence_ids: ['ev-obs-logaritmos', 'ev-mem-log-produto', 'ev-mem-log-base'],
        },
      ],
      generated_at: at(now, 4),
    },
    history: [
      {
        id: 'hist-2',
        created_at: at(now, 15),
        claims: [
          {
            title: 'Você prefere a manhã',
            detail: 'Suas sessões mais longas começam antes das oito.',
            evidence_ids: ['ev-mem-manha'],
          },
          {
            title: 'Curiosidade pela construção',
            detail: 'Pontes e estruturas aparecem nas suas perguntas.',
            evidence_ids: ['ev-mem-pontes', 'ev-mem-engenharia'],
          },
        ],
      },
      {
        id: 'hist-1',
        created_at: at(now, 32),
        claims: [
          {
            title: 'Um começo pela matemática básica',
            detail: 'A trilha de logaritmos foi a primeira que você criou.',
            evidence_ids: ['ev-trk-logaritmos', 'ev-mem-vestibular'],
          },
        ],
      },
    ],
    outdated: false,
    automatic: true,
    pending_job: null,
    memory_available: true,
    audit,
  };
}
