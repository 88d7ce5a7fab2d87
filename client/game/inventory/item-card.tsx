import { Check, Coins } from 'lucide-react';
import type { CSSProperties } from 'react';
import { Button } from '../../core/ui';
import { kindLabel, rarityOf, statsLine } from './inventory-figures';
import type { ItemAction, ItemView } from './use-inventory';

interface Props {
  view: ItemView;
  selectMode: boolean;
  selected: boolean;
  /** The action of this card that runs, if any. */
  running: ItemAction | null;
  /** Another card's action runs. */
  locked: boolean;
  onToggle: (key: string) => void;
  onAction: (view: ItemView, action: ItemAction) => void;
}

/** One item: rarity and kind, name, stats and what can be done with it. */
export function ItemCard({ view, selectMode, selected, running, locked, onToggle, onAction }: Props) {
  const { item, key } = view;
  const rarity = rarityOf(item);
  const name = item.name || 'Item';
  const stats = statsLine(item.stats);
  const selectable = selectMode && !item.equipped;
  const disabled = running !== null || locked;
  const style = { '--qv-rarity': rarity.colour } as CSSProperties;
  const className = `n-card qv-inv-card${selected ? ' is-selected' : ''}`;

  // The blanks between the parts (dropped by the flex layout) keep the words of a card's name apart.
  const body = (
    <>
      <span className="qv-inv-card-head">
        <span className="qv-inv-rarity">
          {rarity.label} <span className="qv-inv-kind">{`· ${kindLabel(item)}`}</span>
        </span>
        {item.equipped ? (
          <span className="qv-inv-equipped">EQUIPADO</span>
        ) : selectMode ? (
          <span className={`qv-ui-check${selected ? ' is-on' : ''}`} aria-hidden="true">
            {selected ? <Check size={12} /> : null}
          </span>
        ) : null}
      </span>{' '}
      <span className="qv-inv-name">{name}</span>
      {stats ? (
        <>
          {' '}
          <span className="qv-inv-stats">{stats}</span>
        </>
      ) : null}
      {item.description ? (
        <>
          {' '}
          <span className="qv-inv-description">{item.description}</span>
        </>
      ) : null}
    </>
  );

  // A toggle named by the text it shows, in the order it shows it.
  if (selectable) {
    return (
      <button type="button" className={className} style={style} aria-pressed={selected} onClick={() => onToggle(key)}>
        {body}
      </button>
    );
  }

  return (
    <article className={className} style={style} aria-label={name}>
      {body}
      {!selectMode && (item.slot || !item.equipped) ? (
        <span className="qv-inv-actions">
          {item.slot ? (
            item.equipped ? (
              <Button
                variant="danger"
                small
                disabled={disabled}
                busy={running === 'unequip'}
                onClick={() => onAction(view, 'unequip')}
              >
                Remover
              </Button>
            ) : (
              <Button
                variant="outline"
                small
                disabled={disabled}
                busy={running === 'equip'}
                onClick={() => onAction(view, 'equip')}
              >
                Equipar
              </Button>
            )
          ) : null}
          {!item.equipped ? (
            <Button
              small
              className="qv-inv-sell"
              disabled={disabled}
              busy={running === 'sell'}
              onClick={() => onAction(view, 'sell')}
            >
              {running === 'sell' ? null : <Coins aria-hidden="true" size={14} />}
              Vender
            </Button>
          ) : null}
        </span>
      ) : null}
    </article>
  );
}
