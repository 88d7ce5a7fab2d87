import { Calculator, Eraser, Trash, Undo2, X, type LucideIcon } from 'lucide-react';
import { Button, IconButton } from '../../core/ui';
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
    <IconButton className="qv-ink-tool" label={label} aria-pressed={pressed} disabled={disabled} onClick={onClick}>
      <Icon aria-hidden="true" size={18} />
    </IconButton>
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
          <IconButton
            key={colour.value}
            className="qv-ink-tool"
            label={colour.name}
            aria-pressed={!tools.borracha && tools.cor === colour.value}
            onClick={() => onTool({ type: 'colour', cor: colour.value })}
          >
            <span className="qv-ink-swatch" style={{ background: colour.value }} aria-hidden="true" />
          </IconButton>
        ))}
      </div>
      <div className="qv-ink-group" role="group" aria-label="Espessura">
        {INK_WIDTHS.map((width) => (
          <IconButton
            key={width}
            className="qv-ink-tool"
            label={`Traço ${width}px`}
            aria-pressed={!tools.borracha && tools.espessura === width}
            onClick={() => onTool({ type: 'width', espessura: width })}
          >
            <span className="qv-ink-width" style={{ width: width + 2, height: width + 2 }} aria-hidden="true" />
          </IconButton>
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
      <Button title={mode.tooltip} onClick={() => onTool({ type: 'mode' })}>
        {mode.label}
      </Button>
      <IconTool
        icon={Calculator}
        label="Calculadora científica"
        pressed={props.calculatorOpen}
        onClick={props.onToggleCalculator}
      />
      <div className="qv-ink-actions">
        <Button variant="primary" disabled={empty} busy={saving} onClick={props.onSave}>
          {saving ? 'enviando…' : 'Salvar no notebook'}
        </Button>
        <IconTool icon={X} label="Fechar" disabled={saving} onClick={props.onClose} />
      </div>
    </div>
  );
}
