import { Check, Eye, PackageOpen, Send, Zap } from 'lucide-react';
import type { MouseEvent } from 'react';
import { Button } from '../../core/ui';
import { missionLabel, returnsIn, SHADOW_STATE_CHIPS } from '../shadows';
import type { ShadowView } from './use-army-panel';

interface Props {
  view: ShadowView;
  now: number;
  expanded: boolean;
  bulkMode: boolean;
  selected: boolean;
  /** This shadow's own operation or a group operation runs. */
  locked: boolean;
  onToggle: (key: string) => void;
  onSelect: (key: string) => void;
  onCollect: () => void;
  onSend: () => void;
  onActivate: () => void;
}

/** The line under the name: where it came from, or how its mission goes. */
function shadowLine({ shadow, mission, state }: ShadowView, now: number): string {
  if (mission && state === 'MISSION') return `${missionLabel(mission.mission_type)} · ${returnsIn(mission, now)}`;
  if (mission && state === 'READY') return `${missionLabel(mission.mission_type)} concluída · aguardando coleta`;
  if (shadow.source_card_name) return `Nascida de “${shadow.source_card_name}”`;
  return shadow.shadow_type || 'Origem desconhecida';
}

const abilitiesOf = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string' && item !== '') : [];

/** One automation: rank, name, what it is doing, and its one action. */
export function ShadowCard({
  view,
  now,
  expanded,
  bulkMode,
  selected,
  locked,
  onToggle,
  onSelect,
  onCollect,
  onSend,
  onActivate,
}: Props) {
  const { shadow, state, key } = view;
  const chip = SHADOW_STATE_CHIPS[state];
  const selectable = bulkMode && state === 'IDLE';
  const open = expanded && !bulkMode;
  const abilities = abilitiesOf(shadow.abilities);
  const name = shadow.name || 'Automação';

  const toggle = () => {
    if (!bulkMode) onToggle(key);
    else if (selectable) onSelect(key);
  };
  // A click anywhere on the card toggles it, except on its own buttons.
  const onCardClick = (event: MouseEvent) => {
    if ((event.target as HTMLElement).closest('button')) return;
    toggle();
  };

  return (
    <article
      className={`n-card qv-army-card${selected ? ' is-selected' : ''}${open ? ' is-open' : ''}`}
      aria-label={name}
      onClick={onCardClick}
    >
      <button
        type="button"
        className="qv-army-card-head"
        onClick={toggle}
        aria-expanded={bulkMode ? undefined : open}
        aria-pressed={selectable ? selected : undefined}
        aria-disabled={bulkMode && !selectable ? true : undefined}
      >
        <span className="qv-army-rank rank-badge" aria-label={`Rank ${shadow.rank ?? '?'}`}>
          {shadow.rank ?? '?'}
        </span>
        <span className="qv-army-card-title">
          <span className="qv-army-card-name">{name}</span>
          <span className="qv-army-card-level">
            {`Lv.${shadow.shadow_level || 1} · lealdade ${shadow.loyalty_level || 1}`}
          </span>
        </span>
      </button>
      {selectable ? (
        <span className={`qv-army-select qv-ui-check${selected ? ' is-on' : ''}`} aria-hidden="true">
          {selected ? <Check size={12} /> : null}
        </span>
      ) : null}
      <p className="qv-army-card-line">{shadowLine(view, now)}</p>
      <div className="qv-army-card-foot">
        <span className={chip.tone === 'plain' ? 'n-chip' : `n-chip n-chip-${chip.tone}`}>{chip.label}</span>
        {bulkMode && selectable ? null : state === 'READY' ? (
          <Button variant="primary" small disabled={locked} onClick={onCollect}>
            <PackageOpen aria-hidden="true" size={14} />
            Recolher
          </Button>
        ) : state === 'IDLE' ? (
          <Button variant="outline" small disabled={locked} onClick={onSend}>
            <Send aria-hidden="true" size={14} />
            Enviar
          </Button>
        ) : (
          <Button variant="ghost" small disabled={locked} onClick={() => (bulkMode ? undefined : onToggle(key))}>
            <Eye aria-hidden="true" size={14} />
            Ver
          </Button>
        )}
      </div>
      {open ? (
        <div className="qv-army-card-more">
          <p className="n-kicker">Habilidades</p>
          {abilities.length > 0 ? (
            <ul className="qv-army-abilities">
              {abilities.map((ability, index) => (
                <li key={index}>{ability}</li>
              ))}
            </ul>
          ) : (
            <p className="qv-army-muted">Nenhuma</p>
          )}
          <div className="qv-army-card-foot">
            <span className="qv-army-muted">{`Invocada ${shadow.times_invoked || 0}x`}</span>
            <Button
              variant="outline"
              small
              title="Flavor RPG: incrementa contador e lealdade"
              disabled={locked}
              onClick={onActivate}
            >
              <Zap aria-hidden="true" size={14} />
              Ativar
            </Button>
          </div>
        </div>
      ) : null}
    </article>
  );
}
