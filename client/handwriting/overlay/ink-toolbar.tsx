import { Calculator, Eraser, Trash, Undo2, X } from 'lucide-react';
import {
  INK_COLOURS,
  INK_WIDTHS,
  inputModeTexts,
  PAPER_OPACITY_MAX_PERCENT,
  type InkToolAction,
  type InkToolState,
} from './ink-tools';

export interface InkToolbarProps {
  tools: InkToolState;
  onTool: (action: InkToolAction) => void;
  empty: boolean;
  saving: boolean;
  calculatorOpen: boolean;
  onUndo: () => void;
  onClear: () => void;
  onToggleCalculator: () => void;
  onSave: () => void;
  onClose: () => void;
}

/** The overlay's tools in one bar: pen, page, mode, calculator, then save and close. */
export function InkToolbar(props: InkToolbarProps) {
  const { tools, onTool, empty, saving } = props;
  const mode = inputModeTexts(tools.mode);
  return (
    <div className="n-card qv-ink-bar" role="toolbar" aria-label="Ferramentas de escrita">
      <div className="qv-ink-group" role="group" aria-label="Cor">
        {INK_COLOURS.map((colour) => (
          <button
            key={colour.value}
            type="button"
            className="qv-ink-tool qv-ink-swatch"
            style={{ color: colour.value }}
            aria-label={colour.name}
            title={colour.name}
            aria-pressed={!tools.borracha && tools.cor === colour.value}
            onClick={() => onTool({ type: 'colour', cor: colour.value })}
          />
        ))}
      </div>
      <div className="qv-ink-group" role="group" aria-label="Espessura">
        {INK_WIDTHS.map((width) => (
          <button
            key={width}
            type="button"
            className="qv-ink-tool qv-ink-width"
            aria-label={`Traço ${width}px`}
            title={`Traço ${width}px`}
            aria-pressed={!tools.borracha && tools.espessura === width}
            onClick={() => onTool({ type: 'width', espessura: width })}
          >
            <span style={{ width: width + 2, height: width + 2 }} />
          </button>
        ))}
        <button
          type="button"
          className="qv-ink-tool"
          aria-label="Borracha"
          title="Borracha"
          aria-pressed={tools.borracha}
          onClick={() => onTool({ type: 'eraser' })}
        >
          <Eraser aria-hidden="true" size={18} />
        </button>
      </div>
      <div className="qv-ink-group">
        <button
          type="button"
          className="qv-ink-tool"
          aria-label="Desfazer"
          title="Desfazer"
          disabled={empty}
          onClick={props.onUndo}
        >
          <Undo2 aria-hidden="true" size={18} />
        </button>
        <button
          type="button"
          className="qv-ink-tool"
          aria-label="Limpar"
          title="Limpar"
          disabled={empty}
          onClick={props.onClear}
        >
          <Trash aria-hidden="true" size={18} />
        </button>
      </div>
      <input
        className="qv-ink-paper-slider"
        type="range"
        min={0}
        max={PAPER_OPACITY_MAX_PERCENT}
        value={Math.round(tools.paperOpacity * 100)}
        aria-label="Opacidade do papel"
        title="Opacidade do papel"
        onChange={(event) => onTool({ type: 'paper', percent: Number(event.target.value) })}
      />
      <button type="button" className="n-btn qv-ink-mode" title={mode.tooltip} onClick={() => onTool({ type: 'mode' })}>
        {mode.label}
      </button>
      <button
        type="button"
        className="qv-ink-tool"
        aria-label="Calculadora científica"
        title="Calculadora científica"
        aria-pressed={props.calculatorOpen}
        onClick={props.onToggleCalculator}
      >
        <Calculator aria-hidden="true" size={18} />
      </button>
      <div className="qv-ink-actions">
        <button type="button" className="n-btn n-btn-primary" disabled={empty || saving} onClick={props.onSave}>
          {saving ? 'enviando…' : 'Salvar no notebook'}
        </button>
        <button
          type="button"
          className="qv-ink-tool"
          aria-label="Fechar"
          title="Fechar"
          disabled={saving}
          onClick={props.onClose}
        >
          <X aria-hidden="true" size={18} />
        </button>
      </div>
    </div>
  );
}
