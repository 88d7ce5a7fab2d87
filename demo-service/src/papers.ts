// The paper library on the demo service: each account's PaperReview records,
// the PDFs the service keeps for them under names it chose itself, and the
// checks of what clients send. Extraction is real (poppler-utils, see
// paper-extraction.ts); the lecture is scripted from the blocks (paper-lecture.ts).
import { createHash, randomUUID } from 'node:crypto';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DEMO_ARTICLES, type DemoArticleKey } from './demo-papers.ts';
import { extractPdf, renderPage, type PageMeta, type PdfFacts } from './paper-extraction.ts';
import { LEVEL_LABELS, writeLecture, type Lecture } from './paper-lecture.ts';
import { articlePdf, writePdf, type PdfPage } from './paper-pdf.ts';

export const UPLOAD_MAX_BYTES = 50 * 1024 * 1024;
export const ANNOTATIONS_MAX_CHARS = 2 * 1024 * 1024;
export const MAX_ANNOTATIONS = 5000;
export const LEVELS = [3, 5, 7, 9] as const;

export const PAPER_NOT_FOUND = 'Artigo não encontrado.';
export const UNREADABLE_PDF = 'Não foi possível ler este arquivo como PDF.';
export const UPLOAD_TOO_LARGE = 'O PDF passa do limite de 50 MB.';
export const ANNOTATIONS_TOO_LARGE = 'As anotações passam do limite de 2 MB.';
export const PAGE_NOT_FOUND = 'Página inexistente neste artigo.';
export const NO_PDF = 'Este artigo não tem PDF.';
export const DEFAULT_LECTURE_FAILURE = 'O gerador da aula não respondeu a tempo.';

export interface UserAnnotation {
  id: string;
  page?: number;
  color?: string;
  created_at?: string;
  kind: 'highlight' | 'underline' | 'note' | 'ink';
  rect?: number[];
  text?: string;
  points?: number[][];
}

export interface PaperZoom {
  id: string;
  parent_zoom_id: string | null;
  concept_name: string;
  excerpt: string;
  answer_md: string;
  depth: number;
  page_number: number;
  presentation_action: {
    page: number;
    camera: { x: number; y: number; w: number; h: number };
    agent_annotations: unknown[];
  };
  sub_concepts: { name: string; why: string; question_hint: string }[];
  review_item_id: string | null;
  spawned_track_id: string | null;
}

export interface PaperReview extends Lecture {
  id: string;
  title: string;
  authors: string[];
  source_kind: 'upload' | 'arxiv';
  arxiv_id: string | null;
  level: number;
  level_label: string;
  status: 'READY' | 'LESSON_FAILED';
  grounding: { generation: { error: string | null; sections_failed: { title: string }[] } };
  has_pdf: boolean;
  pdf_filename: string;
  page_count: number;
  pages_meta: PageMeta[];
  answers: number[] | null;
  answered_at: string | null;
  score_correct: number | null;
  score_total: number | null;
  exp_awarded: number | null;
  zooms: PaperZoom[];
  zoom_count: number;
  user_annotations: UserAnnotation[];
  linked_track_id: string | null;
  created_at: string;
}

export interface StoredPaper {
  review: PaperReview;
  /** The PDF under the service's own name; null for a paper without one. */
  file: string | null;
  /** Seed files are shared by every account and outlive a deletion. */
  shared: boolean;
  sha256: string | null;
}

export interface PaperData {
  /** Newest first. */
  papers: StoredPaper[];
  /** The demo account's seed is made on first use (extraction takes a moment); null once made or for an empty account. */
  seed: DemoArticleKey[] | null;
  seeding?: Promise<void>;
}

export const emptyPapers = (): PaperData => ({ papers: [], seed: null });
export const demoPapers = (): PaperData => ({ papers: [], seed: ['entropia', 'grafos', 'redes'] });

/** The list's slim shape: what a library entry shows. */
export function slimPaper(review: PaperReview) {
  return {
    id: review.id,
    title: review.title,
    answered_at: review.answered_at,
    status: review.status,
    score_correct: review.score_correct,
    score_total: review.score_total,
    level: review.level,
    level_label: review.level_label,
    page_count: review.page_count,
    sections: review.sections.map((section) => ({ id: section.id, title: section.title })),
    zoom_count: review.zoom_count,
    created_at: review.created_at,
  };
}

type Checked<T> = { ok: true; value: T } | { ok: false; detail: string };

const KINDS = new Set(['highlight', 'underline', 'note', 'ink']);
const finiteList = (value: unknown, length?: number): value is number[] =>
  Array.isArray(value) &&
  (length === undefined || value.length === length) &&
  value.every((n) => typeof n === 'number' && Number.isFinite(n));

/** The body of an annotations PATCH: `user_annotations`, a list of well-formed annotations. */
export function checkAnnotations(body: unknown): Checked<UserAnnotation[]> {
  const list = (body as { user_annotations?: unknown } | null)?.user_annotations;
  if (!Array.isArray(list)) return { ok: false, detail: 'Envie "user_annotations" como uma lista.' };
  if (list.length > MAX_ANNOTATIONS) return { ok: false, detail: `No máximo ${MAX_ANNOTATIONS} anotações por artigo.` };
  const out: UserAnnotation[] = [];
  for (const [index, item] of list.entries()) {
    const bad = (what: string): Checked<UserAnnotation[]> => ({ ok: false, detail: `Anotação ${index + 1}: ${what}.` });
    if (typeof item !== 'object' || item === null || Array.isArray(item)) return bad('não é um objeto');
    const a = item as Record<string, unknown>;
    if (typeof a.id !== 'string' || a.id === '' || a.id.length > 100) return bad('"id" inválido');
    if (typeof a.kind !== 'string' || !KINDS.has(a.kind)) return bad('"kind" inválido');
    if (a.page !== undefined && !(Number.isInteger(a.page) && (a.page as number) >= 1)) return bad('"page" inválida');
    if (a.rect !== undefined && !finiteList(a.rect, 4)) return bad('"rect" precisa de quatro números');
    if (a.text !== undefined && (typeof a.text !== 'string' || a.text.length > 5000)) return bad('"text" inválido');
    if (a.color !== undefined && (typeof a.color !== 'string' || a.color.length > 32)) return bad('"color" inválida');
    if (a.created_at !== undefined && typeof a.created_at !== 'string') return bad('"created_at" inválido');
    if (a.points !== undefined && !(Array.isArray(a.points) && a.points.every((p) => finiteList(p, 3)))) {
      return bad('"points" precisa de trios de números');
    }
    out.push({
      id: a.id,
      kind: a.kind as UserAnnotation['kind'],
      ...(a.page !== undefined ? { page: a.page as number } : {}),
      ...(a.color !== undefined ? { color: a.color as string } : {}),
      ...(a.created_at !== undefined ? { created_at: a.created_at as string } : {}),
      ...(a.rect !== undefined ? { rect: a.rect as number[] } : {}),
      ...(a.text !== undefined ? { text: a.text as string } : {}),
      ...(a.points !== undefined ? { points: a.points as number[][] } : {}),
    });
  }
  return { ok: true, value: out };
}

export function levelOf(value: unknown): number {
  const level = Number(value);
  return Number.isInteger(level) && level >= 1 && level <= 10 ? level : 5;
}

export interface ImportRequest {
  bytes: Buffer;
  filename: string;
  title?: string;
  level: number;
  source_kind: 'upload' | 'arxiv';
  arxiv_id?: string | null;
}

/**
 * Files and one-off failures of the service's paper work, one per service.
 * The PDFs live in a temporary folder of the service's own, named by paper id.
 */
export class PaperLibrary {
  #dir: Promise<string> | null = null;
  #seedFacts = new Map<DemoArticleKey, Promise<{ file: string; facts: PdfFacts }>>();
  #renders = new Map<string, Promise<Buffer>>();
  /** Set by test controls: the next import or lecture fails with this reason. */
  failures: { import: string | null; lecture: string | null } = { import: null, lecture: null };

  dir(): Promise<string> {
    this.#dir ??= mkdtemp(join(tmpdir(), 'quorvel-papers-'));
    return this.#dir;
  }

  async close(): Promise<void> {
    if (this.#dir) await rm(await this.#dir, { recursive: true, force: true });
    this.#dir = null;
  }

  /** Makes the account's seed once; concurrent first requests wait for the same work. */
  async ensureSeeded(data: PaperData, now: Date): Promise<void> {
    if (!data.seed) return;
    data.seeding ??= this.#seed(data, data.seed, now).finally(() => {
      data.seed = null;
    });
    await data.seeding;
  }

  async #seed(data: PaperData, keys: DemoArticleKey[], now: Date): Promise<void> {
    for (const [index, key] of keys.entries()) {
      const { file, facts } = await this.#seedFile(key);
      const created = new Date(now.getTime() - (index + 1) * 86_400_000);
      const article = DEMO_ARTICLES[key];
      const review = this.#review(
        {
          id: `pr-demo-${key}`,
          title: article.title,
          authors: article.authors,
          filename: `${key}.pdf`,
          level: 5,
          source_kind: key === 'redes' ? 'arxiv' : 'upload',
          arxiv_id: key === 'redes' ? '2401.01234' : null,
        },
        facts,
        created,
        key === 'grafos' ? 'A geração excedeu o tempo limite em duas seções.' : null,
      );
      if (key === 'entropia') answerSeed(review, created);
      data.papers.push({ review, file, shared: true, sha256: null });
    }
    data.papers.sort((a, b) => b.review.created_at.localeCompare(a.review.created_at));
  }

  #seedFile(key: DemoArticleKey) {
    let made = this.#seedFacts.get(key);
    if (!made) {
      made = (async () => {
        const file = join(await this.dir(), `seed-${key}.pdf`);
        await writeFile(file, articlePdf(DEMO_ARTICLES[key]));
        return { file, facts: await extractPdf(file) };
      })();
      made.catch(() => this.#seedFacts.delete(key));
      this.#seedFacts.set(key, made);
    }
    return made;
  }

  #review(
    meta: {
      id: string;
      title: string;
      authors: string[];
      filename: string;
      level: number;
      source_kind: 'upload' | 'arxiv';
      arxiv_id: string | null;
    },
    facts: PdfFacts,
    created: Date,
    lectureFailure: string | null,
  ): PaperReview {
    const lecture = writeLecture(facts.pages, facts.pageCount, meta.level);
    const failed = lectureFailure !== null;
    return {
      id: meta.id,
      title: meta.title,
      authors: meta.authors,
      source_kind: meta.source_kind,
      arxiv_id: meta.arxiv_id,
      level: meta.level,
      level_label: LEVEL_LABELS[meta.level] ?? `Nível ${meta.level}`,
      status: failed ? 'LESSON_FAILED' : 'READY',
      grounding: {
        generation: {
          error: lectureFailure,
          sections_failed: failed ? lecture.sections.map((section) => ({ title: section.title })) : [],
        },
      },
      has_pdf: true,
      pdf_filename: meta.filename,
      page_count: facts.pageCount,
      pages_meta: facts.pages,
      summary_5c: lecture.summary_5c,
      sections: failed ? [] : lecture.sections,
      prerequisites_dag: lecture.prerequisites_dag,
      questions: failed ? [] : lecture.questions,
      answers: null,
      answered_at: null,
      score_correct: null,
      score_total: null,
      exp_awarded: null,
      zooms: [],
      zoom_count: 0,
      user_annotations: [],
      linked_track_id: null,
      created_at: created.toISOString(),
    };
  }

  /** Keeps the bytes under a new id, reads them and writes the lecture. Throws UnreadablePdf. */
  async importPdf(request: ImportRequest, now: Date): Promise<StoredPaper> {
    const id = `pr-${randomUUID().slice(0, 12)}`;
    const file = join(await this.dir(), `${id}.pdf`);
    await writeFile(file, request.bytes);
    try {
      const facts = await extractPdf(file);
      const lectureFailure = this.failures.lecture;
      this.failures.lecture = null;
      const base = request.filename.replace(/\.pdf$/i, '').trim();
      const review = this.#review(
        {
          id,
          title: request.title?.trim() || facts.title || base || 'Artigo sem título',
          authors: [],
          filename: request.filename || 'paper.pdf',
          level: request.level,
          source_kind: request.source_kind,
          arxiv_id: request.arxiv_id ?? null,
        },
        facts,
        now,
        lectureFailure,
      );
      return { review, file, shared: false, sha256: createHash('sha256').update(request.bytes).digest('hex') };
    } catch (error) {
      await rm(file, { force: true });
      throw error;
    }
  }

  /** Writes the lecture again from the kept blocks; a pending lecture failure applies. */
  regenerate(stored: StoredPaper): void {
    const review = stored.review;
    const reason = this.failures.lecture;
    this.failures.lecture = null;
    const lecture = writeLecture(review.pages_meta, review.page_count, review.level);
    Object.assign(
      review,
      reason === null ? lecture : { summary_5c: lecture.summary_5c, prerequisites_dag: lecture.prerequisites_dag },
    );
    review.status = reason === null ? 'READY' : 'LESSON_FAILED';
    if (reason !== null) {
      review.sections = [];
      review.questions = [];
    }
    review.grounding = {
      generation: {
        error: reason,
        sections_failed: reason === null ? [] : lecture.sections.map((section) => ({ title: section.title })),
      },
    };
  }

  /** A paper of `pageCount` generated pages with 40 blocks each, for timing the pages at scale. */
  async largePaper(pageCount: number, now: Date): Promise<StoredPaper> {
    const id = `pr-large-${randomUUID().slice(0, 8)}`;
    const pages: PdfPage[] = [];
    const metas: PageMeta[] = [];
    for (let page = 1; page <= pageCount; page++) {
      const lines = Array.from({ length: 40 }, (_, row) => ({
        x: 60,
        y: 40 + row * 18,
        size: 9,
        text: `Página ${page}, parágrafo ${row + 1}: medida de convergência e estimativa do erro.`,
      }));
      pages.push({ lines });
      metas.push({
        page,
        width: 612,
        height: 792,
        blocks: lines.map((line, row) => ({
          id: `p${page}-b${row + 1}`,
          bbox: [
            0.098,
            Math.round(((line.y - 9) / 792) * 10_000) / 10_000,
            0.85,
            Math.round(((line.y + 3) / 792) * 10_000) / 10_000,
          ],
          text: line.text,
        })),
      });
    }
    const file = join(await this.dir(), `${id}.pdf`);
    await writeFile(file, writePdf({ title: 'Artigo sintético de 500 páginas', pages }));
    const review = this.#review(
      {
        id,
        title: `Artigo sintético de ${pageCount} páginas`,
        authors: ['Quorvel'],
        filename: 'sintetico.pdf',
        level: 5,
        source_kind: 'upload',
        arxiv_id: null,
      },
      { title: '', pageCount, pages: metas },
      now,
      null,
    );
    return { review, file, shared: false, sha256: null };
  }

  /** The page's PNG at `scale`, rendered once per page and scale. */
  async pageImage(stored: StoredPaper, page: number, scale: number): Promise<Buffer> {
    const key = `${stored.review.id}-p${page}-s${Math.round(scale * 100)}`;
    let made = this.#renders.get(key);
    if (!made) {
      made = this.dir().then((dir) => renderPage(stored.file!, page, scale, join(dir, `${key}.png`)));
      made.catch(() => this.#renders.delete(key));
      this.#renders.set(key, made);
    }
    return made;
  }

  /** Drops a deleted paper's own files (a seed file stays for the other accounts). */
  async forget(stored: StoredPaper): Promise<void> {
    for (const key of [...this.#renders.keys()]) if (key.startsWith(`${stored.review.id}-`)) this.#renders.delete(key);
    if (stored.file && !stored.shared) await rm(stored.file, { force: true });
  }
}

/** The third seed: answered, with two zooms and a track made from one concept. */
function answerSeed(review: PaperReview, at: Date): void {
  const total = review.questions.length;
  review.answers = review.questions.map((q, i) =>
    i === total - 1 ? (q.answer_index + 1) % q.options.length : q.answer_index,
  );
  review.answered_at = new Date(at.getTime() + 3_600_000).toISOString();
  review.score_correct = total - 1;
  review.score_total = total;
  review.exp_awarded = 120;
  review.linked_track_id = 'trk-estatistica';
  const concept = review.prerequisites_dag[0];
  const step = review.sections[0]?.presentation_steps[0];
  const zoom = (id: string, parent: string | null, name: string, depth: number): PaperZoom => ({
    id,
    parent_zoom_id: parent,
    concept_name: name,
    excerpt: step?.screen_note ?? '',
    answer_md: `**${name}** em poucas palavras: a medida média de surpresa, $H = -\\sum p \\log p$.`,
    depth,
    page_number: step?.page ?? 1,
    presentation_action: {
      page: step?.page ?? 1,
      camera: step?.camera ?? { x: 0.1, y: 0.2, w: 0.8, h: 0.28 },
      agent_annotations: [],
    },
    sub_concepts: [
      { name: 'Logaritmo', why: 'A entropia soma logaritmos de probabilidades.', question_hint: 'Por que base dois?' },
    ],
    review_item_id: depth === 1 ? 'rev-entropia-1' : null,
    spawned_track_id: depth === 1 ? 'trk-estatistica' : null,
  });
  review.zooms = [
    zoom('zoom-entropia-1', null, concept?.name ?? 'Entropia', 1),
    zoom('zoom-entropia-2', 'zoom-entropia-1', 'Logaritmo', 2),
  ];
  review.zoom_count = review.zooms.length;
}
