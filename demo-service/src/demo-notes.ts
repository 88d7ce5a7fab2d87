// The demo player's notes: fifteen over the last month, every category, three
// pinned, some edited after they were written. Times are relative to `now`.

import type { Note, NoteCategory } from './notes.ts';

const HOUR_MS = 60 * 60 * 1000;
const DAY_MS = 24 * HOUR_MS;

type Seed = [
  id: string,
  category: NoteCategory,
  title: string,
  content: string,
  tags: string[],
  days: number,
  edited?: number,
  pinned?: boolean,
];

const SEEDS: Seed[] = [
  [
    'note-reuniao-sprint',
    'reuniao',
    'Reunião de planejamento da sprint',
    'Prioridades: fechar o relatório trimestral, revisar o orçamento da casa e estudar cálculo duas vezes na semana.\nResponsável pelos slides: eu.',
    ['trabalho', 'sprint'],
    1,
    0.2,
    true,
  ],
  [
    'note-lembrete-consulta',
    'lembrete',
    'Consulta no dentista',
    'Quinta-feira às 14h30. Levar a carteirinha do convênio.',
    ['saúde'],
    2,
    undefined,
    true,
  ],
  [
    'note-ideia-app',
    'ideia',
    'Aplicativo de receitas da família',
    'Juntar as receitas da vó num lugar só, com fotos e a lista de compras gerada sozinha.',
    ['projeto', 'casa'],
    3,
    1,
  ],
  [
    'note-diario-domingo',
    'diario',
    'Domingo tranquilo',
    'Caminhei no parque de manhã, li dois capítulos e cozinhei para a semana. Dormi cedo.',
    ['rotina'],
    4,
  ],
  [
    'note-referencia-calculo',
    'referencia',
    'Derivadas: regras básicas',
    "Regra da cadeia: (f∘g)' = f'(g)·g'.\nProduto: (fg)' = f'g + fg'.\nQuociente: (f/g)' = (f'g − fg')/g².",
    ['estudo', 'cálculo'],
    6,
    undefined,
    true,
  ],
  [
    'note-reflexao-foco',
    'reflexao',
    'O que me tira o foco',
    'Notificações do celular e reuniões sem pauta. Testar duas horas por dia sem celular por perto.',
    ['foco', 'rotina'],
    8,
    5,
  ],
  ['note-geral-mercado', 'geral', 'Lista do mercado', 'Arroz, feijão, café, bananas, aveia, sabão em pó.', ['casa'], 9],
  [
    'note-reuniao-condominio',
    'reuniao',
    'Assembleia do condomínio',
    'Pauta: reforma da fachada e troca do portão. Votação adiada para o mês que vem.',
    ['casa'],
    12,
  ],
  [
    'note-ideia-violao',
    'ideia',
    'Repertório para o violão',
    'Começar por músicas com três acordes: Sol, Dó e Ré. Depois tentar uma bossa nova.',
    ['música'],
    14,
  ],
  [
    'note-lembrete-conta',
    'lembrete',
    'Pagar a conta de luz',
    'Vence dia 10. Conferir se o débito automático voltou a funcionar.',
    ['finanças', 'casa'],
    16,
    15,
  ],
  [
    'note-referencia-ingles',
    'referencia',
    'Phrasal verbs do mês',
    'Look up to: admirar. Put off: adiar. Figure out: descobrir. Carry on: continuar.',
    ['estudo', 'inglês'],
    18,
  ],
  [
    'note-diario-viagem',
    'diario',
    'Volta da viagem',
    'A estrada estava cheia, mas valeu a pena ver o mar. Quero voltar nas férias.',
    ['viagem'],
    21,
  ],
  [
    'note-reflexao-mes',
    'reflexao',
    'Balanço do mês',
    'Cumpri a maior parte das metas de estudo. As finanças precisam de mais atenção.',
    ['finanças', 'metas'],
    24,
    20,
  ],
  [
    'note-geral-senha-wifi',
    'geral',
    'Rede da casa nova',
    'O roteador fica na sala; reiniciar quando a internet cair à noite.',
    ['casa'],
    27,
  ],
  [
    'note-reuniao-orientacao',
    'reuniao',
    'Reunião com a orientadora',
    'Ajustar o cronograma do TCC, reler os dois artigos indicados e mandar o resumo até sexta.',
    ['estudo', 'tcc'],
    30,
    29,
  ],
];

export function demoNotes(now: Date): Note[] {
  const ago = (days: number) => new Date(now.getTime() - days * DAY_MS).toISOString();
  return SEEDS.map(([id, category, title, content, tags, days, edited, pinned = false]) => ({
    id,
    title,
    content,
    tags,
    category,
    pinned,
    created_at: ago(days),
    updated_at: ago(edited ?? days),
  }));
}

const GENERATED_TAGS = ['trabalho', 'casa', 'estudo', 'saúde', 'finanças', 'música', 'viagem', 'rotina'];
const CATEGORIES: NoteCategory[] = ['ideia', 'lembrete', 'reuniao', 'reflexao', 'referencia', 'diario', 'geral'];

/**
 * `count` generated notes for measuring the page: every category in turn, one
 * in ten pinned, contents of every length up to past the card's cut, one or
 * two tags each, an hour apart going back from `now`.
 */
export function generatedNotes(count: number, now: Date): Note[] {
  const line = 'Uma linha de texto para medir a página de notas com conteúdos de vários tamanhos. ';
  return Array.from({ length: count }, (_, i) => {
    const at = new Date(now.getTime() - i * HOUR_MS).toISOString();
    return {
      id: `note-gen-${i + 1}`,
      title: `Nota gerada ${i + 1}`,
      content: line.repeat(1 + (i % 5)).trim(),
      tags: GENERATED_TAGS.slice(i % GENERATED_TAGS.length, (i % GENERATED_TAGS.length) + 1 + (i % 2)),
      category: CATEGORIES[i % CATEGORIES.length]!,
      pinned: i % 10 === 0,
      created_at: at,
      updated_at: at,
    };
  });
}
