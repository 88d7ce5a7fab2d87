// The PDF stage: one page at a time as the service's image (or its text
// blocks while there is none), the professor's marks of the active step, and
// the user's own annotations with seven tools. Page images come through a
// bounded cache of object URLs that is emptied when the stage goes.
import { memo, useCallback, useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { request as serviceRequest, type RequestFunction } from '../core/api';
import { createMediaCache, useMediaUrl, type MediaCache } from '../core/media';
import { Button, Chip, IconButton } from '../core/ui';
import { inkStrokeOutline } from '../handwriting';
import { inlineMarkdown, MathText } from '../lesson-text';
import { pageImagePath } from './paper-api';
import type { PaperReview, PresentationStep, ProfessorMark, Rect, UserAnnotation } from './paper-types';
import {
  annotationPage,
  clamp01,
  clampScale,
  clearPage,
  cutText,
  inkExtent,
  inkFields,
  INK_WIDTH,
  isSelection,
  makeAnnotation,
  MARK_TEXT_MAX,
  normalise,
  noteAnchor,
  pageCountOf,
  pageDescription,
  pressureOf,
  rectOr,
  selectionText,
  SHEET_WIDTH,
  undoLast,
} from './stage-geometry';
import { sectionsOf, stepsOf } from './paper-text';

/** About a dozen pages around the one shown; the least recently used go first. */
export const PAGE_CACHE_ENTRIES = 12;

export const COLORS = [
  { name: 'Amarelo', value: '#f3b34c' },
  { name: 'Violeta', value: '#9184d9' },
  { name: 'Turquesa', value: '#4ecdc4' },
  { name: 'Coral', value: '#ff6b6b' },
] as const;

export type Tool = 'pan' | 'zoom_select' | 'highlight' | 'underline' | 'pen' | 'note' | 'eraser';
export const TOOLS: { key: Tool; label: string; tip: string }[] = [
  { key: 'pan', label: 'Mover', tip: 'Arraste a folha do PDF para navegar livremente pela página ampliada' },
  {
    key: 'zoom_select',
    label: 'Zoom Cognitivo',
    tip: 'Clique num parágrafo ou arraste uma caixa no PDF para o Professor destrinchar os fundamentos',
  },
  { key: 'highlight', label: 'Grifar', tip: 'Clique num parágrafo ou arraste sobre o PDF para passar marca-texto' },
  { key: 'underline', label: 'Sublinhar', tip: 'Clique num bloco ou arraste sobre equações e frases para sublinhar' },
  {
    key: 'pen',
    label: 'Escrever',
    tip: 'Escreva ou desenhe à mão livre diretamente sobre o PDF (suporta caneta, toque ou mouse)',
  },
  { key: 'note', label: 'Anotar', tip: 'Clique em qualquer ponto do PDF para adicionar uma nota na margem lateral' },
  { key: 'eraser', label: 'Apagar', tip: 'Clique sobre qualquer grifo, traço ou nota sua para apagar' },
];
const COLOR_TOOLS: Tool[] = ['highlight', 'underline', 'pen', 'note'];
const CURSORS: Record<Tool, string> = {
  pan: 'grab',
  pen: 'crosshair',
  zoom_select: 'zoom-in',
  eraser: 'pointer',
  highlight: 'crosshair',
  underline: 'crosshair',
  note: 'crosshair',
};

export interface ZoomAsk {
  zoom_kind: 'pdf_region';
  concept_name: string;
  excerpt: string;
  page_number: number;
  pdf_rect: Rect;
}

export interface PaperStageProps {
  paper: PaperReview;
  annotations: UserAnnotation[];
  /** The annotation save operation: the new whole list. */
  onAnnotations(list: UserAnnotation[]): void;
  unsaved?: boolean;
  /** Asks a cognitive zoom; absent until the study session hosts the stage. */
  onZoom?(ask: ZoomAsk): void;
  onRawPdf?(): void;
  /** Tests give their own cache; the stage makes one otherwise. */
  cache?: MediaCache;
  /** The page images' request path; tests give their own. */
  request?: RequestFunction;
  now?: () => Date;
}

const pct = (n: number) => `${n * 100}%`;
const box = (r: Rect, minW = 0, minH = 0) => ({
  left: pct(r[0]),
  top: pct(r[1]),
  width: pct(Math.max(minW, r[2] - r[0])),
  height: pct(Math.max(minH, r[3] - r[1])),
});

/** A long lecture shows this many step buttons around the active one, with previous and next. */
export const STEP_BUTTONS_MAX = 9;

/** The step indexes to show as buttons: all of a short lecture, else a window around `active`. */
export function stepWindow(count: number, active: number): number[] {
  const size = Math.min(count, STEP_BUTTONS_MAX);
  const first = Math.min(Math.max(0, active - Math.floor(size / 2)), count - size);
  return Array.from({ length: size }, (_, i) => first + i);
}

/** Every step of the paper's lecture, in order, with its page. */
function allSteps(paper: PaperReview): (PresentationStep & { sectionTitle?: string })[] {
  return sectionsOf(paper).flatMap((section) =>
    stepsOf(section).map((step) => ({ ...step, sectionTitle: section.title })),
  );
}

export function PaperStage({
  paper,
  annotations,
  onAnnotations,
  unsaved,
  onZoom,
  onRawPdf,
  cache: given,
  request = serviceRequest,
  now = () => new Date(),
}: PaperStageProps) {
  const ownCache = useMemo(() => (given ? null : createMediaCache({ maxEntries: PAGE_CACHE_ENTRIES })), [given]);
  const cache = given ?? ownCache ?? createMediaCache();
  useEffect(() => () => ownCache?.clear(), [ownCache]);

  const count = pageCountOf(paper);
  const [page, setPage] = useState(1);
  const [scale, setScale] = useState(1);
  const [tool, setTool] = useState<Tool>('pan');
  const [color, setColor] = useState<string>(COLORS[0].value);
  const [follow, setFollow] = useState(true);
  const [stepIndex, setStepIndex] = useState(0);
  const [showMarks, setShowMarks] = useState(true);
  const [drag, setDrag] = useState<Rect | null>(null);
  const [stroke, setStroke] = useState<[number, number, number][] | null>(null);
  const [noteAt, setNoteAt] = useState<Rect | null>(null);
  const [noteText, setNoteText] = useState('');
  const view = useRef<HTMLDivElement>(null);
  const surface = useRef<HTMLDivElement>(null);
  // The live stroke is kept in a ref too: pointer moves may come faster than renders.
  const strokeRef = useRef<[number, number, number][] | null>(null);
  const drawStroke = (next: [number, number, number][] | null) => {
    strokeRef.current = next;
    setStroke(next);
  };
  const gesture = useRef<{ start: [number, number]; x: number; y: number; left: number; top: number } | null>(null);

  const description = pageDescription(paper, page);
  const extent = inkExtent(description);
  const steps = useMemo(() => allSteps(paper), [paper]);
  const step = steps[stepIndex];
  const path = paper.has_pdf ? pageImagePath(paper.id, page) : null;
  const image = useMediaUrl(path, { cache, request });

  // The next page is fetched into the cache, so turning to it shows at once.
  useEffect(() => {
    if (!paper.has_pdf || page >= count) return;
    const next = pageImagePath(paper.id, page + 1);
    const hit = cache.lease(next);
    if (hit) return hit.release();
    const controller = new AbortController();
    request<Blob | null>(next, { responseType: 'blob', signal: controller.signal }).then(
      (blob) => {
        if (blob && !controller.signal.aborted) cache.put(next, blob).release();
      },
      () => undefined,
    );
    return () => controller.abort();
  }, [paper.id, paper.has_pdf, page, count, cache, request]);

  // The next page's strokes are outlined while the reader is on this one, so turning costs no outlining.
  useEffect(() => {
    if (page >= count) return;
    const extentNext = inkExtent(pageDescription(paper, page + 1));
    const handle = setTimeout(() => {
      for (const a of annotations) if (annotationPage(a) === page + 1 && isStroke(a)) storedInkPath(a, extentNext);
    }, 0);
    return () => clearTimeout(handle);
  }, [annotations, paper, page, count]);

  const scrollTo = (rect: Rect | null) => {
    if (!rect) return;
    requestAnimationFrame(() => {
      const el = view.current;
      if (!el) return;
      const m = 660 * scale;
      const k = description.height / description.width;
      const cx = ((rect[0] + rect[2]) / 2) * m;
      const cy = ((rect[1] + rect[3]) / 2) * m * k;
      el.scrollTo?.({
        left: Math.max(0, cx - el.clientWidth * 0.42),
        top: Math.max(0, cy - el.clientHeight * 0.38),
        behavior: 'smooth',
      });
    });
  };
  const cameraRect = (s: PresentationStep | undefined, h: number, clamp: boolean): Rect | null => {
    const c = s?.camera;
    if (!c || typeof c.x !== 'number' || typeof c.y !== 'number') return null;
    const f = clamp ? clamp01 : (n: number) => n;
    const w = c.w ?? 0.8;
    return [f(c.x), f(c.y), f(c.x + w), f(c.y + (c.h ?? h))];
  };
  const stepPage = (s: PresentationStep | undefined) => Math.min(count, Math.max(1, Math.floor(s?.page ?? 1)));

  useEffect(() => {
    if (!follow || !step) return;
    setPage(stepPage(step));
    scrollTo(cameraRect(step, 0.28, true));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [follow, stepIndex]);

  const goStep = (i: number) => {
    setStepIndex(Math.min(steps.length - 1, Math.max(0, i)));
    setFollow(true);
  };

  const turn = (to: number) => {
    setFollow(false);
    setPage(Math.min(count, Math.max(1, to)));
  };

  const pagePoint = (event: { clientX: number; clientY: number; pressure?: number }): [number, number, number] => {
    const r = surface.current?.getBoundingClientRect() ?? { left: 0, top: 0, width: 1, height: 1 };
    return [
      clamp01((event.clientX - r.left) / (r.width || 1)),
      clamp01((event.clientY - r.top) / (r.height || 1)),
      pressureOf(event.pressure),
    ];
  };

  const add = (list: UserAnnotation[]) => onAnnotations(list);
  const stamp = () => ({ page, color, now: now() });
  const addMark = (kind: 'highlight' | 'underline', rect: Rect, text: string) =>
    add([...annotations, makeAnnotation(kind, { rect, text: cutText(text, MARK_TEXT_MAX) }, stamp())]);

  const onDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || noteAt) return;
    const point = pagePoint(event);
    if (tool === 'pan') {
      const el = view.current;
      gesture.current = {
        start: [point[0], point[1]],
        x: event.clientX,
        y: event.clientY,
        left: el?.scrollLeft ?? 0,
        top: el?.scrollTop ?? 0,
      };
    } else if (tool === 'pen') drawStroke([point]);
    else if (tool === 'note') setNoteAt(noteAnchor(point[0], point[1]));
    else if (tool === 'zoom_select' || tool === 'highlight' || tool === 'underline') {
      gesture.current = { start: [point[0], point[1]], x: 0, y: 0, left: 0, top: 0 };
      setDrag(normalise([point[0], point[1]], [point[0], point[1]]));
    } else return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const onMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const point = pagePoint(event);
    if (tool === 'pan' && gesture.current) {
      view.current?.scrollTo?.({
        left: gesture.current.left - (event.clientX - gesture.current.x),
        top: gesture.current.top - (event.clientY - gesture.current.y),
      });
    } else if (tool === 'pen' && strokeRef.current) drawStroke([...strokeRef.current, point]);
    else if (drag && gesture.current) setDrag(normalise(gesture.current.start, [point[0], point[1]]));
  };
  const onUp = () => {
    if (tool === 'pen' && strokeRef.current) {
      const ink = inkFields(strokeRef.current);
      drawStroke(null);
      if (ink) add([...annotations, makeAnnotation('ink', ink, stamp())]);
    } else if (drag) {
      const rect = drag;
      setDrag(null);
      if (isSelection(rect)) {
        const text = selectionText(rect, description);
        if (tool === 'zoom_select')
          onZoom?.({
            zoom_kind: 'pdf_region',
            concept_name: text.slice(0, 72),
            excerpt: cutText(text, 800),
            page_number: page,
            pdf_rect: rect,
          });
        else if (tool === 'highlight' || tool === 'underline') addMark(tool, rect, text);
      }
    }
    gesture.current = null;
  };

  const onBlock = (rect: Rect, text: string) => {
    if (tool === 'zoom_select')
      onZoom?.({
        zoom_kind: 'pdf_region',
        concept_name: text.slice(0, 72),
        excerpt: text,
        page_number: page,
        pdf_rect: rect,
      });
    else if (tool === 'highlight' || tool === 'underline') addMark(tool, rect, text);
    else if (tool === 'note') setNoteAt(rect);
    else return false;
    return true;
  };

  const commitNote = () => {
    const text = noteText.trim();
    if (text && noteAt) add([...annotations, makeAnnotation('note', { rect: noteAt, text }, stamp())]);
    setNoteAt(null);
    setNoteText('');
  };

  const mine = useMemo(() => annotations.filter((a) => annotationPage(a) === page), [annotations, page]);
  const marks: ProfessorMark[] =
    showMarks && step ? (step.agent_annotations ?? []).filter((m) => (m.page ?? step.page ?? 1) === page) : [];
  const markCount = step?.agent_annotations?.length ?? 0;
  const margin = [
    ...marks
      .filter((m) => m.kind === 'margin_note')
      .map((m, i) => ({
        key: `p${i}`,
        badge: `P${i + 1}`,
        label: m.label || 'Nota do Professor',
        text: m.text || step?.screen_note || '',
        color: m.color || '#9184d9',
        top: rectOr(m.rect, [0.08, 0.2, 0.9, 0.3])[1],
        id: null as string | null,
      })),
    ...mine
      .filter((a) => a.kind === 'note')
      .map((a, i) => ({
        key: a.id,
        badge: `N${i + 1}`,
        label: 'Sua Nota',
        text: a.text ?? '',
        color: a.color || '#f3b34c',
        top: rectOr(a.rect, [0.1, 0.25, 0.5, 0.3])[1],
        id: a.id,
      })),
  ].sort((a, b) => a.top - b.top);

  const width = Math.round(SHEET_WIDTH * scale);
  const height = Math.round((width * description.height) / description.width);
  const fileName = paper.pdf_filename || paper.title || 'paper.pdf';
  const activeTip = TOOLS.find((t) => t.key === tool)?.tip ?? '';

  return (
    <div className="paper-stage">
      {steps.length > 0 && step && (
        <div className="paper-stage-steps">
          <Chip tone="plain">{`Professor · Pág. ${stepPage(step)}`}</Chip>
          <strong>{step.title || step.sectionTitle}</strong>
          <div className="paper-stage-step-buttons">
            {steps.length > STEP_BUTTONS_MAX && (
              <IconButton label="Passo anterior" disabled={stepIndex <= 0} onClick={() => goStep(stepIndex - 1)}>
                ‹
              </IconButton>
            )}
            {stepWindow(steps.length, stepIndex).map((i) => (
              <Button key={i} small variant={i === stepIndex ? 'primary' : 'ghost'} onClick={() => goStep(i)}>
                {`Passo ${i + 1}`}
              </Button>
            ))}
            {steps.length > STEP_BUTTONS_MAX && (
              <>
                <span className="paper-stage-page">{`de ${steps.length}`}</span>
                <IconButton
                  label="Próximo passo"
                  disabled={stepIndex >= steps.length - 1}
                  onClick={() => goStep(stepIndex + 1)}
                >
                  ›
                </IconButton>
              </>
            )}
          </div>
          {step.speech_md && (
            <p className="paper-stage-speech">
              <MathText text={step.speech_md} inline={inlineMarkdown} />
            </p>
          )}
        </div>
      )}
      <div className="paper-stage-tools" role="toolbar" aria-label="Ferramentas do PDF">
        <IconButton label="Página anterior do PDF" onClick={() => turn(page - 1)} disabled={page <= 1}>
          ‹
        </IconButton>
        <span className="paper-stage-page">{`Pág. ${page}/${count}`}</span>
        <IconButton label="Próxima página do PDF" onClick={() => turn(page + 1)} disabled={page >= count}>
          ›
        </IconButton>
        <IconButton label="Reduzir zoom no PDF" onClick={() => setScale((s) => clampScale(s - 0.15))}>
          −
        </IconButton>
        <Button
          small
          variant="ghost"
          title="Restaurar zoom 100%"
          onClick={() => setScale(1)}
        >{`${Math.round(scale * 100)}%`}</Button>
        <IconButton label="Aumentar zoom no PDF" onClick={() => setScale((s) => clampScale(s + 0.18))}>
          +
        </IconButton>
        <Button
          small
          variant="outline"
          title="Sincronizar câmera com a região explicada pelo Professor"
          onClick={() => {
            setFollow(true);
            if (step) {
              setPage(stepPage(step));
              scrollTo(cameraRect(step, 0.3, false));
            }
          }}
        >
          Foco do Professor
        </Button>
        <Chip
          pressed={showMarks}
          onClick={() => setShowMarks((v) => !v)}
          title="Mostrar ou ocultar destaques e notas do Professor"
        >{`Professor (${markCount})`}</Chip>
        {paper.has_pdf && onRawPdf && (
          <Button small variant="outline" title="Abrir PDF original em nova aba" onClick={onRawPdf}>
            PDF bruto
          </Button>
        )}
        {unsaved && (
          <span className="paper-stage-unsaved" title="As anotações ainda não foram salvas no serviço">
            Não salvo
          </span>
        )}
      </div>
      <div className="paper-stage-tools" role="toolbar" aria-label="Ferramentas de anotação">
        {TOOLS.map((t) => (
          <Chip key={t.key} pressed={tool === t.key} onClick={() => setTool(t.key)} title={t.tip}>
            {t.label}
          </Chip>
        ))}
        {COLOR_TOOLS.includes(tool) &&
          COLORS.map((c) => (
            <button
              key={c.value}
              type="button"
              className="paper-stage-swatch"
              aria-label={c.name}
              aria-pressed={color === c.value}
              style={{ background: c.value }}
              onClick={() => setColor(c.value)}
            />
          ))}
        {annotations.length > 0 && (
          <>
            <Button small variant="ghost" onClick={() => add(undoLast(annotations))}>
              Desfazer última anotação
            </Button>
            <Button small variant="ghost" onClick={() => add(clearPage(annotations, page))}>
              Limpar suas anotações nesta página
            </Button>
          </>
        )}
      </div>
      <div className="paper-stage-body">
        <div
          className="paper-stage-view"
          ref={view}
          tabIndex={0}
          role="region"
          aria-label={`Página ${page} do PDF`}
          onWheel={(event) => {
            if (!event.ctrlKey && !event.metaKey) return;
            setScale((s) => clampScale(s + (event.deltaY < 0 ? 0.12 : -0.12)));
          }}
        >
          <div
            className="paper-stage-sheet"
            data-testid="paper-sheet"
            ref={surface}
            style={{ width, height, cursor: CURSORS[tool] }}
            onPointerDown={onDown}
            onPointerMove={onMove}
            onPointerUp={onUp}
            onPointerCancel={onUp}
          >
            {image.url ? (
              <img className="paper-stage-image" src={image.url} alt={`Página ${page} de ${count}`} draggable={false} />
            ) : (
              <div className="paper-stage-fallback">
                <header>
                  <span>{image.loading ? 'Renderizando PDF...' : fileName}</span>
                  <span>{`Página ${page} de ${count}`}</span>
                </header>
                {description.blocks.map((block, i) => (
                  <p key={block.id ?? i} style={box(rectOr(block.bbox, [0.06, 0.1, 0.94, 0.2]))}>
                    {block.text}
                  </p>
                ))}
              </div>
            )}
            {image.url &&
              description.blocks.map((block, i) => {
                const rect = rectOr(block.bbox, [0, 0, 0, 0]);
                return (
                  <div
                    key={block.id ?? i}
                    className="paper-stage-block"
                    title={activeTip}
                    style={box(rect, 0.04, 0.02)}
                    onPointerDown={(event) => {
                      if (tool === 'pan' || tool === 'pen' || tool === 'eraser') return;
                      event.stopPropagation();
                      if (event.button === 0)
                        onBlock(
                          tool === 'zoom_select' ? rectOr(block.bbox, [0.08, 0.18, 0.92, 0.3]) : rect,
                          block.text ?? '',
                        );
                    }}
                  />
                );
              })}
            {marks.map((mark, i) => (
              <div
                key={mark.id ?? i}
                className={`paper-mark paper-mark-${mark.kind === 'margin_note' || mark.kind === 'underline' || mark.kind === 'box' ? mark.kind : 'highlight'}`}
                style={{
                  ...box(rectOr(mark.rect, [0.08, 0.2, 0.9, 0.32]), 0.08, 0.024),
                  ['--mark' as string]: mark.color || '#9184d9',
                }}
              >
                {mark.label && mark.kind !== 'margin_note' && mark.kind !== 'box' && (
                  <span className="paper-mark-tag">{mark.label}</span>
                )}
              </div>
            ))}
            {mine
              .filter((a) => a.kind !== 'ink')
              .map((a) => (
                <div
                  key={a.id}
                  className={`paper-user paper-user-${a.kind}`}
                  data-annotation={a.id}
                  style={{
                    ...box(rectOr(a.rect, [0.1, 0.2, 0.5, 0.25]), 0.06, 0.02),
                    ['--mark' as string]: a.color || '#f3b34c',
                    pointerEvents: tool === 'eraser' ? 'auto' : 'none',
                  }}
                  onPointerDown={(event) => {
                    if (tool !== 'eraser') return;
                    event.stopPropagation();
                    add(annotations.filter((other) => other.id !== a.id));
                  }}
                />
              ))}
            <InkLayer
              annotations={mine}
              live={stroke}
              color={color}
              extent={extent}
              eraser={tool === 'eraser'}
              onErase={(id) => add(annotations.filter((a) => a.id !== id))}
            />
            {drag && <div className="paper-stage-drag" style={{ ...box(drag), borderColor: color }} />}
          </div>
        </div>
        {margin.length > 0 && (
          <aside className="paper-stage-margin">
            <h4>{`Notas na Margem (${margin.length})`}</h4>
            {margin.map((entry) => (
              <div key={entry.key} className="paper-margin-note" style={{ borderColor: entry.color }}>
                <div>
                  <strong>{entry.badge}</strong> · {entry.label}
                  {entry.id && (
                    <IconButton label="Excluir nota" onClick={() => add(annotations.filter((a) => a.id !== entry.id))}>
                      ×
                    </IconButton>
                  )}
                </div>
                <MathText text={entry.text} inline={inlineMarkdown} />
              </div>
            ))}
          </aside>
        )}
      </div>
      {noteAt && (
        <div className="paper-stage-note-field" style={{ borderColor: color }}>
          <input
            autoFocus
            aria-label="Nota para a margem"
            placeholder="Escreva sua nota para a margem do PDF..."
            value={noteText}
            style={{ borderBottomColor: color }}
            onChange={(event) => setNoteText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') commitNote();
              if (event.key === 'Escape') {
                event.stopPropagation();
                setNoteAt(null);
                setNoteText('');
              }
            }}
          />
          <Button small variant="primary" onClick={commitNote}>
            Fixar na margem
          </Button>
          <Button
            small
            variant="ghost"
            onClick={() => {
              setNoteAt(null);
              setNoteText('');
            }}
          >
            Cancelar
          </Button>
        </div>
      )}
    </div>
  );
}

interface InkLayerProps {
  annotations: UserAnnotation[];
  live: [number, number, number][] | null;
  color: string;
  extent: number;
  eraser: boolean;
  onErase(id: string): void;
}

// A stored stroke's outline, kept with the annotation it belongs to: a page of
// hundreds of strokes is outlined once, not again on every pointer move or edit.
const outlines = new WeakMap<UserAnnotation, { extent: number; d: string }>();
const isStroke = (a: UserAnnotation) => a.kind === 'ink' && Array.isArray(a.points) && a.points.length > 1;
function storedInkPath(annotation: UserAnnotation, extent: number): string {
  const kept = outlines.get(annotation);
  if (kept && kept.extent === extent) return kept.d;
  const d = inkPath(annotation.points as number[][], extent);
  outlines.set(annotation, { extent, d });
  return d;
}

/** Ink strokes as filled outlines on a surface 1000 wide and `extent` high, multiplied with the page. */
export function InkLayer({ annotations, live, color, extent, eraser, onErase }: InkLayerProps) {
  const erase = useRef(onErase);
  erase.current = onErase;
  const stableErase = useCallback((id: string) => erase.current(id), []);
  return (
    <svg className="paper-stage-ink" viewBox={`0 0 1000 ${extent}`} preserveAspectRatio="none" aria-hidden="true">
      <InkStrokes annotations={annotations} extent={extent} eraser={eraser} onErase={stableErase} />
      {live && live.length > 0 && <path d={inkPath(live, extent, false)} fill={color} />}
    </svg>
  );
}

/** The stored strokes; unchanged while a live stroke is drawn over them. */
const InkStrokes = memo(function InkStrokes({
  annotations,
  extent,
  eraser,
  onErase,
}: Omit<InkLayerProps, 'live' | 'color'>) {
  const shapes = useMemo(
    () =>
      annotations
        .filter((a) => a.kind === 'ink' && Array.isArray(a.points) && a.points.length > 0)
        .map((a) => ({
          id: a.id,
          color: a.color || '#f3b34c',
          dot: a.points?.length === 1 ? a.points[0] : null,
          d: a.points?.length === 1 ? '' : storedInkPath(a, extent),
        })),
    [annotations, extent],
  );
  return (
    <>
      {shapes.map((s) =>
        s.dot ? (
          <circle
            key={s.id}
            cx={(s.dot[0] ?? 0) * 1000}
            cy={(s.dot[1] ?? 0) * extent}
            r={3}
            fill={s.color}
            onPointerDown={eraser ? () => onErase(s.id) : undefined}
            style={{ pointerEvents: eraser ? 'auto' : 'none' }}
          />
        ) : (
          <path
            key={s.id}
            d={s.d}
            fill={s.color}
            data-annotation={s.id}
            onPointerDown={
              eraser
                ? (e) => {
                    e.stopPropagation();
                    onErase(s.id);
                  }
                : undefined
            }
            style={{ pointerEvents: eraser ? 'auto' : 'none' }}
          />
        ),
      )}
    </>
  );
});

export function inkPath(points: number[][], extent: number, last = true): string {
  const outline = inkStrokeOutline(
    {
      cor: '',
      espessura: INK_WIDTH,
      borracha: false,
      tipoPonteiro: 'pen',
      pontos: points.map((p) => [(p[0] ?? 0) * 1000, (p[1] ?? 0) * extent, p[2] ?? 0.5]),
      caminho: null,
    },
    last,
  );
  if (outline.length === 0) return '';
  return `M${outline.map(([x, y]) => `${x.toFixed(1)} ${y.toFixed(1)}`).join('L')}Z`;
}
