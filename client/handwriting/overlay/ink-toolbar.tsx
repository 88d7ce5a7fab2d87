import { Calculator, Eraser, Trash, Undo2, X, type LucideIcon } from 'lucide-react';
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

interface IconToolProps {
  icon: LucideIcon;
  /** Accessible name and tooltip. */
  label: string;
  pressed?: boolean;
  disabled?: boolean;
  onClick: () => void;
}

function IconTool({ icon: Icon, label, pressed, disabled, onClick }: IconToolProps) {
  return (
    <button
      type="button"
      className="qv-ink-tool"
      aria-label={label}
      title={label}
      aria-pressed={pressed}
      disabled={disabled}
      onClick={onClick}
    >
      <Icon aria-hidden="true" size={18} />
    </button>
  );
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
        <IconTool icon={Eraser} label="Borracha" pressed={tools.borracha} onClick={() => onTool({ type: 'eraser' })} />
      </div>
      <div className="qv-ink-group">
        <IconTool icon={Undo2} label="Desfazer" disabled={empty} onClick={props.onUndo} />
        <IconTool icon={Trash} label="Limpar" disabled={empty} onClick={props.onClear} />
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
      <IconTool
        icon={Calculator}
        label="Calculadora científica"
        pressed={props.calculatorOpen}
        onClick={props.onToggleCalculator}
      />
      <div className="qv-ink-actions">
        <button type="button" className="n-btn n-btn-primary" disabled={empty || saving} onClick={props.onSave}>
          {saving ? 'enviando…' : 'Salvar no notebook'}
        </button>
        <IconTool icon={X} label="Fechar" disabled={saving} onClick={props.onClose} />
      </div>
    </div>
  );
}
