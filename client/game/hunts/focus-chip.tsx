import { Crosshair, Settings2 } from 'lucide-react';
import { cardDisplayName, focusTimes } from '../../core/host';
import { useIsNarrow } from '../../core/shell';
import { useHunts } from './hunt-provider';

/** The header pill while a session runs: its card and clock; a click opens the Focus panel. */
export function FocusChip() {
  const { hunt, now, expired, openPanel } = useHunts();
  const narrow = useIsNarrow();
  if (!hunt) return null;
  const { clock } = focusTimes(hunt, now);
  return (
    <button
      type="button"
      className={expired ? 'qv-focus-chip is-expired' : 'qv-focus-chip'}
      title="Sessão de foco em curso: abrir o painel"
      onClick={openPanel}
    >
      <Crosshair
        aria-hidden="true"
        size={14}
        className={expired ? 'qv-focus-chip-icon' : 'qv-focus-chip-icon n-sys-pulse'}
      />
      <span className="qv-focus-chip-label">FOCO</span>
      {narrow ? null : <span className="qv-focus-chip-name">{cardDisplayName(hunt.cardName)}</span>}
      <span className="qv-focus-chip-clock">{clock}</span>
      <span className="qv-focus-chip-manage" title="Gerenciar Sessão de foco">
        <Settings2 aria-hidden="true" size={13} />
      </span>
    </button>
  );
}
