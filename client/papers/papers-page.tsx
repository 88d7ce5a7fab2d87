// The "Paper Review" page: the import card and the library on the left, the
// selected paper's overview on the right, and the PDF stage in a reading
// overlay. Everything is read from the service and held in page memory.
import { useCallback, useEffect, useRef, useState } from 'react';
import { saveFile } from '../core/host';
import type { LiveClient } from '../core/live';
import { DialogBox, useDialogService, useLatestWins, useLiveRefresh } from '../core/services';
import { Button, Chip, Modal } from '../core/ui';
import { inlineMarkdown, MathText } from '../lesson-text';
import { createAnnotationSaver, type AnnotationSaver } from './annotation-saver';
import { paperApi as defaultApi, type PaperApi } from './paper-api';
import type { PaperReview, UserAnnotation } from './paper-types';
import {
  authorsText,
  failedSectionsLine,
  failedSectionTitles,
  importanceBadge,
  lectureFailed,
  levelText,
  libraryChip,
  libraryLine,
  pageRangeText,
  sectionsOf,
  stepCount,
  stepsOf,
  summaryPanels,
} from './paper-text';
import { PaperStage } from './paper-stage';
import { annotationsOf } from './stage-geometry';
import './papers-page.css';

type Id = string | number;
const LEVELS = [
  { value: 3, label: 'Nível 3 · Base didática e intuitiva' },
  { value: 5, label: 'Nível 5 · Equilíbrio Intuição + Rigor' },
  { value: 7, label: 'Nível 7 · Técnico e matemático' },
  { value: 9, label: 'Nível 9 · Pesquisa avançada (Fronteira)' },
];
const messageOf = (error: unknown, fallback: string) =>
  error instanceof Error && error.message.trim() !== '' ? error.message : fallback;

export interface PapersPageProps {
  api?: PaperApi;
  save?: typeof saveFile;
  /** The events stream; tests give their own. */
  live?: LiveClient;
}

const PAPER_EVENTS = ['PAPER'] as const;

/** A reloaded paper, with the reader's own annotations while their save is still pending. */
export function withPendingAnnotations(fresh: PaperReview, pending: UserAnnotation[] | null): PaperReview {
  return pending === null ? fresh : { ...fresh, user_annotations: pending };
}

export function PapersPage({ api = defaultApi, save = saveFile, live }: PapersPageProps) {
  const dialogs = useDialogService();
  const loads = useLatestWins();
  const [papers, setPapers] = useState<PaperReview[] | null>(null);
  const [selected, setSelected] = useState<Id | null>(null);
  const [paper, setPaper] = useState<PaperReview | null>(null);
  const [loadingDetail, setLoadingDetail] = useState(false);
  const [level, setLevel] = useState(5);
  const [arxiv, setArxiv] = useState('');
  const [importing, setImporting] = useState(false);
  const [regenerating, setRegenerating] = useState(false);
  const [reading, setReading] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);
  const selectedRef = useRef<Id | null>(null);
  selectedRef.current = selected;
  // The open reader's unsaved annotations, which a reloaded detail must not replace.
  const pendingOf = useRef<(id: Id) => UserAnnotation[] | null>(() => null);

  const loadList = useCallback(
    async (prefer?: Id) => {
      try {
        const list = await api.listPaperReviews();
        setPapers(list);
        const current = selectedRef.current;
        const has = (id: Id | null | undefined) => id !== null && id !== undefined && list.some((p) => p.id === id);
        setSelected(prefer !== undefined && has(prefer) ? prefer : has(current) ? current : (list[0]?.id ?? null));
      } catch (error) {
        setPapers((old) => old ?? []);
        void dialogs.showAlert(messageOf(error, 'Não foi possível carregar os artigos.'));
      }
    },
    [api, dialogs],
  );

  const loadPaper = useCallback(
    async (id: Id | null, quiet = false) => {
      const load = loads.start();
      if (id === null) {
        loads.claim(load);
        setPaper(null);
        setLoadingDetail(false);
        return;
      }
      if (!quiet) setLoadingDetail(true);
      try {
        const record = await api.getPaperReview(id);
        if (!loads.isLatest(load) || !loads.claim(load)) return;
        setPaper(withPendingAnnotations(record, pendingOf.current(record.id)));
      } catch (error) {
        if (!loads.isLatest(load)) return;
        void dialogs.showAlert(messageOf(error, 'Falha ao abrir os detalhes do artigo.'));
      } finally {
        if (loads.isLatest(load)) setLoadingDetail(false);
      }
    },
    [api, dialogs, loads],
  );

  useEffect(() => {
    void loadList();
  }, [loadList]);
  useEffect(() => {
    void loadPaper(selected);
  }, [selected, loadPaper]);
  // A change made elsewhere (another window, the service) shows without leaving the page.
  useLiveRefresh(
    async () => {
      await loadList();
      if (selectedRef.current !== null) await loadPaper(selectedRef.current, true);
    },
    PAPER_EVENTS,
    undefined,
    live,
  );

  const afterImport = async (created: PaperReview) => {
    await loadList(created.id);
    if (selectedRef.current === created.id) void loadPaper(created.id);
  };

  const onFile = async (file: File | undefined) => {
    if (chooser.current) chooser.current.value = '';
    if (!file) return;
    setImporting(true);
    try {
      await afterImport(await api.uploadPaperReview(file, level));
    } catch (error) {
      void dialogs.showAlert(messageOf(error, 'Falha ao enviar o PDF.'));
    } finally {
      setImporting(false);
    }
  };

  const onArxiv = async () => {
    const typed = arxiv.trim();
    if (!typed) return;
    setImporting(true);
    try {
      const created = await api.importArxivPaperReview(typed, level);
      setArxiv('');
      await afterImport(created);
    } catch (error) {
      void dialogs.showAlert(messageOf(error, 'Falha ao importar artigo do arXiv.'));
    } finally {
      setImporting(false);
    }
  };

  const onDelete = async (id: Id) => {
    const ok = await dialogs.showConfirm('Deseja remover este artigo e suas anotações do Paper Review?', {
      title: 'Remover artigo',
      confirmLabel: 'Remover',
      destructive: true,
    });
    if (!ok) return;
    try {
      await api.deletePaperReview(id);
      const rest = (papers ?? []).filter((p) => p.id !== id);
      setPapers(rest);
      setSelected(rest[0]?.id ?? null);
    } catch (error) {
      void dialogs.showAlert(messageOf(error, 'Não foi possível remover o artigo.'));
    }
  };

  const onRegenerate = async (id: Id) => {
    setRegenerating(true);
    try {
      await api.regeneratePaperReview(id);
      await loadPaper(id);
      await loadList();
    } catch (error) {
      void dialogs.showAlert(messageOf(error, 'Não foi possível gerar a aula agora.'));
    } finally {
      setRegenerating(false);
    }
  };

  const busy = importing;
  return (
    <div className="papers-page">
      <div className="papers-left">
        <section className="n-card papers-import">
          <div className="papers-kicker">
            <span>Novo artigo</span>
            <Chip tone="accent">PDF ou arXiv</Chip>
          </div>
          <input
            ref={chooser}
            type="file"
            accept="application/pdf,.pdf"
            hidden
            data-testid="paper-file"
            onChange={(event) => void onFile(event.target.files?.[0])}
          />
          <button type="button" className="papers-drop" disabled={busy} onClick={() => chooser.current?.click()}>
            <strong>
              {importing ? 'Processando PDF e preparando aula em áudio...' : 'Subir arquivo PDF do computador'}
            </strong>
            <span>Extrai páginas, coordenadas, equações e prepara a aula falada do Professor</span>
          </button>
          <form
            className="papers-arxiv"
            onSubmit={(event) => {
              event.preventDefault();
              void onArxiv();
            }}
          >
            <label htmlFor="papers-arxiv-field">Ou importe direto pelo ID / link do arXiv:</label>
            <div>
              <input
                id="papers-arxiv-field"
                className="n-input"
                placeholder="2401.01234 ou https://arxiv.org/abs/2401.01234"
                value={arxiv}
                disabled={busy}
                onChange={(event) => setArxiv(event.target.value)}
              />
              <Button type="submit" variant="primary" disabled={busy || arxiv.trim() === ''}>
                Importar
              </Button>
            </div>
          </form>
          <label className="papers-level">
            Profundidade inicial:
            <select
              className="n-input"
              value={level}
              disabled={busy}
              onChange={(event) => setLevel(Number(event.target.value))}
            >
              {LEVELS.map((l) => (
                <option key={l.value} value={l.value}>
                  {l.label}
                </option>
              ))}
            </select>
          </label>
        </section>
        <section className="n-card papers-library">
          <div className="papers-kicker">{`Sua biblioteca (${papers?.length ?? 0})`}</div>
          {papers === null ? (
            <p className="papers-muted">Carregando seus artigos...</p>
          ) : papers.length === 0 ? (
            <p className="papers-muted">
              Suba seu primeiro PDF ou informe um ID do arXiv para assistir à aula do Professor.
            </p>
          ) : (
            <ul>
              {papers.map((p) => {
                const chip = libraryChip(p);
                return (
                  <li key={p.id}>
                    <button
                      type="button"
                      className="papers-entry"
                      aria-current={p.id === selected ? 'true' : undefined}
                      onClick={() => setSelected(p.id)}
                    >
                      <span className="papers-entry-title">{p.title}</span>
                      <Chip tone={chip.tone}>{chip.text}</Chip>
                      <span className="papers-muted">{libraryLine(p)}</span>
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </section>
      </div>
      <div className="papers-right">
        {selected === null ? (
          <section className="n-card papers-empty">
            <h3>Dê Play e assista ao Professor apresentando seu artigo no PDF</h3>
            <p>
              Suba um PDF para abrir a visão original interativa. O Professor narra em voz alta, dá zoom nas equações,
              grifa os pontos-chave e responde seus Zooms Cognitivos na hora.
            </p>
          </section>
        ) : loadingDetail || !paper || paper.id !== selected ? (
          <section className="n-card">
            <p className="papers-muted">Carregando estrutura do artigo...</p>
          </section>
        ) : (
          <PaperOverview
            paper={paper}
            regenerating={regenerating}
            onRead={() => setReading(true)}
            onDelete={() => void onDelete(paper.id)}
            onRegenerate={() => void onRegenerate(paper.id)}
          />
        )}
      </div>
      {reading && paper && (
        <PaperReader
          paper={paper}
          api={api}
          onPaper={setPaper}
          pendingOf={pendingOf}
          onClose={() => setReading(false)}
          onRawPdf={async () => {
            try {
              const blob = await api.getPaperPdfBlob(paper.id);
              if (blob) await save(blob, { name: paper.pdf_filename || 'paper.pdf', openAfter: true });
            } catch {
              // The raw PDF simply does not open.
            }
          }}
        />
      )}
      <DialogBox service={dialogs} />
    </div>
  );
}

interface OverviewProps {
  paper: PaperReview;
  regenerating: boolean;
  onRead(): void;
  onDelete(): void;
  onRegenerate(): void;
}

function PaperOverview({ paper, regenerating, onRead, onDelete, onRegenerate }: OverviewProps) {
  const failed = lectureFailed(paper);
  const sections = sectionsOf(paper);
  const failedTitles = failedSectionTitles(paper);
  const summary = summaryPanels(paper);
  const reason = paper.grounding?.generation?.error;
  const prerequisites = Array.isArray(paper.prerequisites_dag) ? paper.prerequisites_dag : [];
  return (
    <div className="papers-overview">
      <section className="n-card">
        <div className="papers-kicker">
          <span>{paper.source_kind === 'arxiv' && paper.arxiv_id ? `arXiv · ${paper.arxiv_id}` : 'PDF Original'}</span>
          <Chip tone="accent">{levelText(paper)}</Chip>
          {paper.answered_at && <Chip tone="ok">{`Revisado · +${paper.exp_awarded ?? 0} EXP`}</Chip>}
        </div>
        <h2>{paper.title}</h2>
        <p className="papers-muted">{authorsText(paper)}</p>
        <div className="papers-actions">
          {!failed && (
            <Button variant="primary" onClick={onRead}>
              Dar Play na Aula (Voz + PDF)
            </Button>
          )}
          <Button variant="outline" onClick={onRead}>
            {failed ? 'Ler o PDF' : 'Estudar com o Professor no PDF'}
          </Button>
          <Button variant="danger" title="Remover artigo" aria-label="Remover artigo" onClick={onDelete}>
            Remover
          </Button>
        </div>
      </section>
      {failed && (
        <section className="n-card papers-failed" role="status">
          <strong>A aula deste artigo não foi gerada</strong>
          <p>
            {reason ? `Motivo: ${reason} ` : ''}O PDF continua disponível para leitura, anotações e Zoom Cognitivo. Sem
            a aula não há Verificação nem EXP.
          </p>
          <Button variant="primary" busy={regenerating} onClick={onRegenerate}>
            {regenerating ? 'Gerando a aula, leva de 1 a 3 minutos...' : 'Gerar a aula de novo'}
          </Button>
        </section>
      )}
      {summary && (
        <section className="papers-summary">
          <div className="n-card">
            <h4>Problema e Contexto</h4>
            <MathText text={summary.problem} inline={inlineMarkdown} />
          </div>
          <div className="n-card">
            <h4>Contribuições Chave</h4>
            <ul>
              {summary.contributions.map((c, i) => (
                <li key={i}>
                  <MathText text={c} inline={inlineMarkdown} />
                </li>
              ))}
            </ul>
          </div>
          <div className="n-card">
            <h4>Solidez e Escopo</h4>
            <MathText text={summary.soundness} inline={inlineMarkdown} />
          </div>
        </section>
      )}
      {sections.length > 0 && (
        <section className="n-card">
          <h3>{`Roteiro da Aula (${sections.length} seções · ${stepCount(paper)} passos no PDF)`}</h3>
          <p className="papers-muted">Clique numa seção para assistir a partir dela</p>
          {failedTitles.length > 0 && (
            <p className="papers-partial">
              {failedSectionsLine(failedTitles)}{' '}
              {!paper.answered_at && (
                <Button variant="link" busy={regenerating} onClick={onRegenerate}>
                  {regenerating ? 'Gerando a aula de novo...' : 'Gerar a aula de novo'}
                </Button>
              )}
            </p>
          )}
          <div className="papers-sections">
            {sections.map((section, i) => (
              <button type="button" key={section.id ?? i} className="papers-section" onClick={onRead}>
                <span className="papers-section-head">
                  <strong>{section.title}</strong>
                  <Chip>{pageRangeText(section)}</Chip>
                </span>
                <span className="papers-clamp">{section.key_takeaway}</span>
                <span className="papers-muted">{`${stepsOf(section).length} passos narrados no PDF`}</span>
              </button>
            ))}
          </div>
        </section>
      )}
      {prerequisites.length > 0 && (
        <section className="n-card">
          <div className="papers-kicker">Base de Conhecimento Necessária</div>
          <h3>Fundamentos e pré-requisitos do artigo</h3>
          <Button variant="outline" small onClick={onRead}>
            Abrir Grafo de Fundamentos
          </Button>
          <div className="papers-prereqs">
            {prerequisites.map((p, i) => {
              const badge = importanceBadge(p.importance);
              return (
                <div key={p.id ?? i} className="papers-prereq">
                  <strong>{p.name}</strong>
                  <span className="papers-muted">{`${p.domain ?? ''} · Pág. ${p.page ?? 1}`}</span>
                  <Chip tone={badge.tone}>{badge.text}</Chip>
                  <p>{p.why_needed}</p>
                  <div className="papers-actions">
                    <Button small variant="outline" onClick={onRead}>
                      Zoom Cognitivo
                    </Button>
                    <Button small variant="ghost" disabled title="Disponível na sessão de estudo">
                      Criar Trilha de Estudo
                    </Button>
                  </div>
                </div>
              );
            })}
          </div>
        </section>
      )}
    </div>
  );
}

interface ReaderProps {
  paper: PaperReview;
  api: PaperApi;
  onPaper(paper: PaperReview): void;
  /** Where the reader tells the page which annotations are not saved yet. */
  pendingOf: { current: (id: Id) => UserAnnotation[] | null };
  onClose(): void;
  onRawPdf(): void;
}

/** The stage in a plain reading overlay, with the annotation saver alive while it is open. */
function PaperReader({ paper, api, onPaper, pendingOf, onClose, onRawPdf }: ReaderProps) {
  const [list, setList] = useState<UserAnnotation[]>(() => annotationsOf(paper));
  const [unsaved, setUnsaved] = useState(false);
  const saver = useRef<AnnotationSaver | null>(null);
  const id = paper.id;
  saver.current ??= createAnnotationSaver({
    save: (next) => api.updatePaperAnnotations(id, next),
    onUnsaved: setUnsaved,
  });
  useEffect(() => {
    const current = saver.current;
    pendingOf.current = (paperId) => (paperId === id ? (current?.pending() ?? null) : null);
    return () => {
      pendingOf.current = () => null;
      void current?.close();
    };
  }, [id, pendingOf]);
  // A reloaded detail (merged from elsewhere) replaces the shown list; a pending one was kept by the page.
  const shown = useRef(paper.user_annotations);
  useEffect(() => {
    if (paper.user_annotations === shown.current) return;
    shown.current = paper.user_annotations;
    setList(annotationsOf(paper));
  }, [paper]);
  const change = (next: UserAnnotation[]) => {
    setList(next);
    shown.current = next;
    onPaper({ ...paper, user_annotations: next });
    saver.current?.push(next);
  };
  return (
    <Modal title={paper.title} onClose={onClose} className="papers-reader" size="wide">
      <PaperStage paper={paper} annotations={list} onAnnotations={change} unsaved={unsaved} onRawPdf={onRawPdf} />
    </Modal>
  );
}

export default PapersPage;
