import { RefreshCw } from 'lucide-react';
import { useCallback, useEffect, useId, useMemo, useRef, useState } from 'react';
import { readCardName } from '../../core/host';
import { errorMessage } from '../../core/base';
import { EmptyPanel, ErrorPanel, LoadingPanel } from '../../core/services';
import type { AppStorage } from '../../core/storage';
import type { HuntCard, HuntCardLists } from '../game-types';
import {
  dueFigures,
  huntCardName,
  isHuntSort,
  pickerCards,
  SORT_OPTIONS,
  type HuntSort,
  type PickerCard,
} from './hunt-figures';
import type { HuntsApi } from './hunts-api';

/** Application storage key of the picker's sort choice (plain text). */
export const SORT_KEY = 'cacada_sort_v1';
export const PICKER_RELOAD_MS = 30_000;
const MAX_LABELS = 3;

interface Props {
  api: Pick<HuntsApi, 'getActiveHuntCards'>;
  storage: AppStorage;
  clock: () => number;
  onPick: (card: HuntCard) => void;
}

/** The open cards, loaded on display, every 30 s and on "Atualizar"; a failure keeps the last lists. */
function useHuntCards(api: Props['api']) {
  const [lists, setLists] = useState<HuntCardLists | null>(null);
  const [error, setError] = useState<string | null>(null);
  const sequence = useRef(0);

  const load = useCallback(async () => {
    const mine = ++sequence.current;
    try {
      const answer = await api.getActiveHuntCards();
      if (mine !== sequence.current) return;
      setLists({ to_do: answer?.to_do ?? [], doing: answer?.doing ?? [] });
      setError(null);
    } catch (thrown) {
      if (mine === sequence.current) setError(errorMessage(thrown));
    }
  }, [api]);

  useEffect(() => {
    void load();
    const timer = window.setInterval(() => void load(), PICKER_RELOAD_MS);
    return () => {
      window.clearInterval(timer);
      // Answers arriving after the picker closed are dropped.
      sequence.current += 1;
    };
  }, [load]);

  return { lists, error, load };
}

/** The card list of the start dialog: sorted, reloaded, each row a button that picks its card. */
export function HuntPicker({ api, storage, clock, onPick }: Props) {
  const { lists, error, load } = useHuntCards(api);
  const [sort, setSort] = useState<HuntSort>(() => {
    const stored = storage.get(SORT_KEY);
    return isHuntSort(stored) ? stored : 'default';
  });
  const sortId = useId();
  const cards = useMemo(() => (lists ? pickerCards(lists, sort) : []), [lists, sort]);

  const changeSort = (value: string) => {
    if (!isHuntSort(value)) return;
    setSort(value);
    storage.set(SORT_KEY, value);
  };

  if (lists === null && error === null) return <LoadingPanel message="Quorvel carrega suas tarefas…" />;
  if (error !== null && cards.length === 0) return <ErrorPanel detail={error} onRetry={() => void load()} />;

  const now = clock();
  return (
    <div className="qv-hunt-picker">
      <div className="qv-hunt-picker-head">
        <p className="qv-hunt-picker-count">{`${cards.length} tarefas: escolha uma para começar`}</p>
        <label className="visually-hidden" htmlFor={sortId}>
          Ordenar tarefas
        </label>
        <select id={sortId} className="n-input qv-hunt-sort" value={sort} onChange={(e) => changeSort(e.target.value)}>
          {SORT_OPTIONS.map((option) => (
            <option key={option.id} value={option.id}>
              {option.label}
            </option>
          ))}
        </select>
        <button type="button" className="n-btn n-btn-ghost" onClick={() => void load()}>
          <RefreshCw aria-hidden="true" size={14} />
          Atualizar
        </button>
      </div>
      {error !== null ? (
        <p className="qv-hunt-error" role="alert">
          {error}
        </p>
      ) : null}
      {cards.length === 0 ? (
        <EmptyPanel
          icon="⚔️"
          heading="Nenhuma tarefa disponível."
          hint="Adicione uma tarefa ao quadro para iniciar uma sessão de foco."
        />
      ) : (
        <ul className="qv-hunt-list">
          {cards.map((entry, index) => (
            <li key={`${entry.card.id ?? ''}-${index}`}>
              <PickerRow entry={entry} now={now} onPick={onPick} />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function PickerRow({ entry, now, onPick }: { entry: PickerCard; now: number; onPick: (card: HuntCard) => void }) {
  const { card, doing } = entry;
  const name = readCardName(huntCardName(card));
  const due = dueFigures(card.due, now);
  const minutes = typeof card.minutes_logged === 'number' ? card.minutes_logged : 0;
  const labels = Array.isArray(card.labels)
    ? card.labels.filter((label): label is string => typeof label === 'string').slice(0, MAX_LABELS)
    : [];
  const classes = ['qv-hunt-row'];
  if (doing) classes.push('is-doing');
  if (due?.urgency === 'overdue') classes.push('is-overdue');
  return (
    <button type="button" className={classes.join(' ')} onClick={() => onPick(card)}>
      <span className="qv-hunt-chips">
        {card.list_name ? <span className={doing ? 'n-chip n-chip-accent' : 'n-chip'}>{card.list_name}</span> : null}
        {name.difficulty !== null ? <span className="n-chip n-chip-gold">{`${name.difficulty} pts`}</span> : null}
        {minutes > 0 ? <span className="n-chip n-chip-ok">{`${minutes}min`}</span> : null}
        {due ? (
          <span className={`n-chip qv-hunt-due-${due.urgency}`} title={`Prazo: ${due.date}`}>
            {`${due.urgency === 'overdue' ? 'Venceu' : 'Prazo'} ${due.relative} · ${due.date}`}
          </span>
        ) : null}
        {labels.map((label) => (
          <span key={label} className="n-chip qv-hunt-label">
            {label}
          </span>
        ))}
      </span>
      <span className="qv-hunt-row-name">{name.display}</span>
    </button>
  );
}
