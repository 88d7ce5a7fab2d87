// What the library and the overview compute from a paper: page ranges, the
// flattened lecture steps, the library chip and counts. Nothing here walks
// `pages_meta`, so a paper of hundreds of pages costs no more to show.
import { LESSON_FAILED, type PaperReview, type PaperSection, type PresentationStep } from './paper-types';

export function pageRangeText(section: PaperSection): string {
  const raw = Array.isArray(section.pages) ? section.pages : [section.start_page ?? 1];
  const pages = raw.filter((page): page is number => typeof page === 'number' && Number.isFinite(page));
  if (pages.length === 0) return 'Pág. 1';
  const low = Math.min(...pages);
  const high = Math.max(...pages);
  return low === high ? `Pág. ${low}` : `Pág. ${low} a ${high}`;
}

export const sectionsOf = (paper: PaperReview): PaperSection[] =>
  Array.isArray(paper.sections) ? paper.sections.filter((s) => typeof s === 'object' && s !== null) : [];

export const sectionCount = (paper: PaperReview): number =>
  typeof paper.sections === 'number' ? paper.sections : sectionsOf(paper).length;

/** A section's steps, or one default step saying its takeaway. */
export function stepsOf(section: PaperSection): PresentationStep[] {
  const steps = Array.isArray(section.presentation_steps) ? section.presentation_steps : [];
  if (steps.length > 0) return steps;
  return [
    {
      title: section.title,
      speech_md: section.key_takeaway || section.professor_md || '',
      page: section.start_page ?? 1,
    },
  ];
}

export const stepCount = (paper: PaperReview) => sectionsOf(paper).reduce((n, s) => n + stepsOf(s).length, 0);

export const lectureFailed = (paper: PaperReview) => paper.status === LESSON_FAILED;

export function libraryChip(paper: PaperReview): { text: string; tone: 'ok' | 'warn' | 'plain' } {
  if (paper.answered_at) return { text: `${paper.score_correct ?? 0}/${paper.score_total ?? 0}`, tone: 'ok' };
  if (lectureFailed(paper)) return { text: 'Sem aula', tone: 'warn' };
  return { text: `Nv. ${paper.level ?? 5}`, tone: 'plain' };
}

export function libraryLine(paper: PaperReview): string {
  const parts = [`${paper.page_count ?? 0} pág.`, `${sectionCount(paper)} seções`];
  if ((paper.zoom_count ?? 0) > 0) parts.push(`${paper.zoom_count} zooms`);
  return parts.join(' · ');
}

export const levelText = (paper: PaperReview) => paper.level_label || `Nível ${paper.level ?? 5}`;

export function authorsText(paper: PaperReview): string {
  return Array.isArray(paper.authors) ? paper.authors.filter((a) => typeof a === 'string').join(', ') : '';
}

export function failedSectionTitles(paper: PaperReview): string[] {
  const failed = paper.grounding?.generation?.sections_failed;
  if (!Array.isArray(failed)) return [];
  return failed
    .map((item) => (item && typeof item === 'object' ? (item as { title?: unknown }).title : null))
    .filter((title): title is string => typeof title === 'string' && title !== '');
}

export function failedSectionsLine(titles: string[]): string {
  const lead = titles.length === 1 ? 'Uma parte do artigo ficou' : `${titles.length} partes do artigo ficaram`;
  return `${lead} sem aula: ${titles.join('; ')}.`;
}

const IMPORTANCE: Record<string, { text: string; tone: 'bad' | 'warn' | 'accent' }> = {
  essencial: { text: 'Essencial', tone: 'bad' },
  recomendado: { text: 'Recomendado', tone: 'warn' },
  avancado: { text: 'Avançado', tone: 'accent' },
};
export const importanceBadge = (importance: unknown) =>
  IMPORTANCE[typeof importance === 'string' ? importance : ''] ?? { text: 'Essencial', tone: 'bad' as const };

/** The summary's three panels, or null when the paper has nothing to fill them. */
export function summaryPanels(paper: PaperReview) {
  const s = paper.summary_5c ?? {};
  const contributions = Array.isArray(s.contributions)
    ? s.contributions.filter((c): c is string => typeof c === 'string' && c.trim() !== '')
    : [];
  if (!s.problem_solved && !s.tldr && !s.context && !s.correctness && contributions.length === 0) return null;
  return {
    problem: s.problem_solved || s.tldr || s.context || '',
    contributions: contributions.slice(0, 3),
    soundness: s.correctness || s.category || '',
  };
}
