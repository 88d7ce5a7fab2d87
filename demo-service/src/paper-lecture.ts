// The lecture the demo writes from a paper's extracted blocks: a section per
// one to three pages, steps whose camera is a block's box with one professor
// mark each, five to eight prerequisite concepts with parents, and five
// questions naming them. Deterministic: the same blocks give the same lecture.
import type { PageBlock, PageMeta } from './paper-extraction.ts';

type Rect = [number, number, number, number];

export interface PaperSection {
  id: string;
  title: string;
  start_page: number;
  pages: number[];
  key_takeaway: string;
  professor_md: string;
  intuition_md: string;
  technical_md: string;
  source_anchor: string;
  symbols: { symbol: string; meaning: string; intuition: string }[];
  presentation_steps: PresentationStep[];
}

export interface ProfessorMark {
  id: string;
  page: number;
  kind: string;
  rect: Rect;
  color: string;
  label: string;
  text: string;
}

export interface PresentationStep {
  id: string;
  title: string;
  page: number;
  speech_md: string;
  camera: { x: number; y: number; w: number; h: number };
  agent_annotations: ProfessorMark[];
  screen_note: string;
}

export interface PaperPrerequisite {
  id: string;
  name: string;
  domain: string;
  page: number;
  importance: 'essencial' | 'recomendado' | 'avancado';
  why_needed: string;
  intuition_md: string;
  parents: string[];
  rect: Rect;
}

export interface PaperQuestion {
  prompt: string;
  options: string[];
  answer_index: number;
  explanation: string;
  bloom: string;
  concepts: string[];
}

export interface Summary5c {
  problem_solved: string;
  tldr: string;
  context: string;
  correctness: string;
  category: string;
  contributions: string[];
}

export interface Lecture {
  summary_5c: Summary5c;
  sections: PaperSection[];
  prerequisites_dag: PaperPrerequisite[];
  questions: PaperQuestion[];
}

export const LEVEL_LABELS: Record<number, string> = {
  3: 'Nível 3 · Base didática',
  5: 'Nível 5 · Intuição + Rigor',
  7: 'Nível 7 · Técnico',
  9: 'Nível 9 · Fronteira',
};

const MARK_KINDS = ['highlight', 'underline', 'box', 'margin_note'] as const;
const MARK_COLORS = ['#9184d9', '#4ecdc4', '#f3b34c', '#ff6b6b'];
const BLOOM = ['Lembrar', 'Compreender', 'Aplicar', 'Analisar', 'Avaliar'];
const FALLBACK_CONCEPTS = ['Álgebra linear', 'Probabilidade', 'Cálculo diferencial', 'Estatística', 'Otimização'];
const STOP_WORDS = new Set([
  'mostramos',
  'necessária',
  'diferencial',
  'trabalhos',
  'quantidade',
  'resultados',
  'comparamos',
  'estimamos',
  'condicionam',
  'atualizações',
  'experimentos',
  'introdução',
  'conclusão',
  'motivação',
  'avaliação',
]);

const cut = (text: string, length: number) =>
  text.length <= length ? text : `${text.slice(0, length - 1).trimEnd()}…`;
const firstSentence = (text: string) => cut(/^(.*?[.!?])(\s|$)/.exec(text)?.[1] ?? text, 180);
const isHeading = (block: PageBlock) => block.text.length <= 60 && !/[.,;]$/.test(block.text);
const rectOf = (block: PageBlock): Rect => [...block.bbox];

function sectionPages(pageCount: number): number[][] {
  const size = pageCount <= 4 ? 1 : pageCount <= 12 ? 2 : 3;
  const groups: number[][] = [];
  for (let first = 1; first <= pageCount; first += size) {
    groups.push(Array.from({ length: Math.min(size, pageCount - first + 1) }, (_, i) => first + i));
  }
  return groups;
}

/** Concepts named by the text: its most frequent long words, filled up with general foundations. */
function conceptsOf(pages: PageMeta[]): { name: string; page: number; block: PageBlock | null }[] {
  const seen = new Map<string, { count: number; page: number; block: PageBlock; word: string }>();
  for (const page of pages.slice(0, 40)) {
    for (const block of page.blocks) {
      for (const raw of block.text.split(/[^\p{L}]+/u)) {
        const word = raw.toLowerCase();
        if (word.length < 9 || STOP_WORDS.has(word)) continue;
        const entry = seen.get(word);
        if (entry) entry.count += 1;
        else seen.set(word, { count: 1, page: page.page, block, word: raw });
      }
    }
  }
  const ranked = [...seen.values()].sort((a, b) => b.count - a.count || a.page - b.page).slice(0, 6);
  const concepts = ranked.map((entry) => ({
    name: entry.word.charAt(0).toUpperCase() + entry.word.slice(1).toLowerCase(),
    page: entry.page,
    block: entry.block as PageBlock | null,
  }));
  for (const name of FALLBACK_CONCEPTS) {
    if (concepts.length >= 5) break;
    concepts.push({ name, page: 1, block: null });
  }
  return concepts.slice(0, 8);
}

function register(level: number, text: string): { professor: string; intuition: string; technical: string } {
  const depth =
    level >= 7 ? 'com o rigor das definições' : level <= 3 ? 'com exemplos do dia a dia' : 'entre intuição e rigor';
  return {
    professor: `O Professor explica, ${depth}: ${text}`,
    intuition: `**Intuição.** Pense assim: ${firstSentence(text)}`,
    technical: `**Leitura técnica.** ${text}`,
  };
}

/** Three contributions: the takeaways after the first section, filled up from the text itself. */
export function contributionsOf(sections: PaperSection[], body: PageBlock[]): string[] {
  const picked = sections.slice(1, 4).map((section) => section.key_takeaway);
  for (const block of [...body].sort((a, b) => b.text.length - a.text.length)) {
    if (picked.length >= 3) break;
    const sentence = firstSentence(block.text);
    if (sentence && !picked.includes(sentence) && sentence !== sections[0]?.key_takeaway) picked.push(sentence);
  }
  return picked;
}

export function writeLecture(pages: PageMeta[], pageCount: number, level: number): Lecture {
  const blocksOf = (page: number) => pages.find((meta) => meta.page === page)?.blocks ?? [];
  const sections: PaperSection[] = sectionPages(pageCount).map((group, index) => {
    const blocks = group.flatMap((page) => blocksOf(page).map((block) => ({ page, block })));
    const body = blocks.filter(({ block }) => !isHeading(block));
    const heading = blocks.find(({ block }) => isHeading(block) && /^\d|resumo/i.test(block.text));
    const title = heading?.block.text ?? `Páginas ${group[0]}${group.length > 1 ? `–${group[group.length - 1]}` : ''}`;
    const main = [...body].sort((a, b) => b.block.text.length - a.block.text.length)[0];
    const takeaway = main ? firstSentence(main.block.text) : `Leitura das páginas ${group.join(', ')}.`;
    const steps: PresentationStep[] = body.slice(0, 3).map(({ page, block }, stepIndex) => {
      const [x0, y0, x1, y1] = block.bbox;
      const kind = MARK_KINDS[(index + stepIndex) % MARK_KINDS.length]!;
      return {
        id: `sec${index + 1}-step${stepIndex + 1}`,
        title: `${title} · parte ${stepIndex + 1}`,
        page,
        speech_md: `Veja este trecho: ${cut(block.text, 220)}`,
        camera: {
          x: x0,
          y: y0,
          w: Math.round((x1 - x0) * 10_000) / 10_000,
          h: Math.round((y1 - y0) * 10_000) / 10_000,
        },
        agent_annotations: [
          {
            id: `mark-${index + 1}-${stepIndex + 1}`,
            page,
            kind,
            rect: rectOf(block),
            color: MARK_COLORS[stepIndex % MARK_COLORS.length]!,
            label: kind === 'margin_note' ? 'Ponto-chave' : 'Professor',
            text: firstSentence(block.text),
          },
        ],
        screen_note: firstSentence(block.text),
      };
    });
    const texts = register(level, main?.block.text ?? takeaway);
    return {
      id: `sec-${index + 1}`,
      title,
      start_page: group[0]!,
      pages: group,
      key_takeaway: takeaway,
      professor_md: texts.professor,
      intuition_md: texts.intuition,
      technical_md: texts.technical,
      source_anchor: cut(main?.block.text ?? '', 200),
      symbols: [],
      presentation_steps: steps,
    };
  });

  const concepts = conceptsOf(pages);
  const prerequisites_dag: PaperPrerequisite[] = concepts.map((concept, index) => ({
    id: `pre-${index + 1}`,
    name: concept.name,
    domain: index < 3 ? 'Fundamentos' : 'Métodos',
    page: concept.page,
    importance: index < 3 ? 'essencial' : index < 5 ? 'recomendado' : 'avancado',
    why_needed: `O artigo usa ${concept.name.toLowerCase()} na página ${concept.page}.`,
    intuition_md: `${concept.name}: ${concept.block ? firstSentence(concept.block.text) : 'base para ler o artigo.'}`,
    parents: index === 0 ? [] : [concepts[Math.floor((index - 1) / 2)]!.name],
    rect: concept.block ? rectOf(concept.block) : [0.08, 0.2, 0.9, 0.32],
  }));

  const questions: PaperQuestion[] = Array.from({ length: 5 }, (_, index) => {
    const concept = concepts[index % concepts.length]!;
    const others = concepts
      .filter((c) => c !== concept)
      .slice(0, 3)
      .map((c) => c.name);
    const answer = index % 4;
    const options = [...others];
    options.splice(answer, 0, concept.name);
    return {
      prompt: `Qual conceito o artigo usa na página ${concept.page} para sustentar o argumento?`,
      options: options.slice(0, 4),
      answer_index: answer,
      explanation: `O trecho da página ${concept.page} depende de ${concept.name.toLowerCase()}.`,
      bloom: BLOOM[index]!,
      concepts: [concept.name],
    };
  });

  const first = sections[0];
  const all = pages.flatMap((page) => page.blocks.filter((block) => !isHeading(block)));
  return {
    summary_5c: {
      problem_solved: first?.key_takeaway ?? '',
      tldr: all[0] ? firstSentence(all[0].text) : '',
      context: all[1] ? firstSentence(all[1].text) : '',
      correctness:
        all.length > 2
          ? `Os resultados se apoiam em ${all.length} trechos do texto; ${firstSentence(all[all.length - 1]!.text)}`
          : '',
      category: 'Artigo científico',
      contributions: contributionsOf(sections, all),
    },
    sections,
    prerequisites_dag,
    questions,
  };
}
