import { useEffect, useReducer, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { ScientificCalculator } from '../calculator/scientific-calculator';
import { inkFile } from './ink-file';
import { InkToolbar } from './ink-toolbar';
import { INITIAL_INK_TOOLS, inputModeTexts, nextInkTools, PAPER_HINT } from './ink-tools';
import { useInkSurface } from './use-ink-surface';
import { usePageLock } from './use-page-lock';
import './handwriting-canvas.css';

export interface HandwritingCanvasProps {
  /** Names the overlay and the exported file. */
  title?: string;
  /** Receives the exported page; may fail, and then the caller reports it. The overlay stays open either way. */
  onSave: (file: File) => Promise<void> | void;
  onClose: () => void;
}

const EXPORT_FAILED = 'Não foi possível gerar a imagem da página; nada foi enviado.';

/** A full-window sheet over the page for writing by hand, saved as a PNG image. */
export function HandwritingCanvas({ title = 'Anotação', onSave, onClose }: HandwritingCanvasProps) {
  const [tools, changeTool] = useReducer(nextInkTools, INITIAL_INK_TOOLS);
  const [calculatorOpen, setCalculatorOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const overlayRef = useRef<HTMLDivElement>(null);
  const ink = useInkSurface(tools);
  usePageLock(overlayRef);

  useEffect(() => {
    const previous = document.activeElement;
    overlayRef.current?.focus();
    return () => {
      if (previous instanceof HTMLElement) previous.focus();
    };
  }, []);

  const save = async () => {
    setSaving(true);
    setFailure(null);
    let file: File;
    try {
      file = inkFile(await ink.exportImage(), title, new Date());
    } catch {
      setFailure(EXPORT_FAILED);
      setSaving(false);
      return;
    }
    try {
      await onSave(file);
    } catch {
      // The caller shows its own failure; the page stays here to be saved again.
    } finally {
      setSaving(false);
    }
  };

  const paperStyle = { '--qv-ink-paper': `${tools.paperOpacity * 100}%` } as CSSProperties;
  return createPortal(
    <div ref={overlayRef} className="qv-ink" role="dialog" aria-modal="true" aria-label={title} tabIndex={-1}>
      {tools.paperOpacity > 0 ? <div className="qv-ink-paper" style={paperStyle} aria-hidden="true" /> : null}
      <canvas ref={ink.canvasRef} className="qv-ink-surface" role="img" aria-label="Folha de escrita à mão" />
      <div className="qv-ink-top">
        <InkToolbar
          tools={tools}
          onTool={changeTool}
          empty={ink.empty}
          saving={saving}
          calculatorOpen={calculatorOpen}
          onUndo={ink.undo}
          onClear={ink.clear}
          onToggleCalculator={() => setCalculatorOpen((open) => !open)}
          onSave={() => void save()}
          onClose={onClose}
        />
        {ink.empty ? (
          <p className="qv-ink-hint">
            {inputModeTexts(tools.mode).hint}
            {PAPER_HINT}
          </p>
        ) : null}
        {failure ? (
          <p className="qv-ink-failure" role="alert">
            {failure}
          </p>
        ) : null}
      </div>
      {calculatorOpen ? (
        <div className="qv-ink-calc">
          <ScientificCalculator />
        </div>
      ) : null}
    </div>,
    document.body,
  );
}
