import { Check, Pause, Play, Trash2 } from 'lucide-react';
import { useRef, useState } from 'react';
import { Button, Chip } from '../../core/ui';
import type { RecurringQuest } from '../game-types';
import { LinkedQuests } from './linked-quests';
import { useWishQuests } from './use-wish-quests';
import { sinceText, wishActions, wishChip, wishProgress, type WishAction } from './wish-figures';
import type { Wish, WishesApi, WishStatus } from './wishes-api';

interface Props {
  wish: Wish;
  api: WishesApi;
  /** Settles once the change is sent and the list reloaded (or the failure told). */
  onStatus(wish: Wish, status: WishStatus): Promise<void>;
  /** Settles once the deletion is declined, or sent and the list reloaded. */
  onDelete(wish: Wish): Promise<void>;
}

/** What a card's button does: a new status, or deleting the wish. */
type CardCommand = WishStatus | 'DELETE';

/**
 * One command of a card at a time: while one runs every button is disabled
 * and the one pressed is busy, and a click meanwhile (a double click) sends
 * nothing. The ref closes the gap before the disabled state is drawn.
 */
function useCardCommand() {
  const [running, setRunning] = useState<CardCommand | null>(null);
  const busy = useRef(false);
  const run = (command: CardCommand, task: () => Promise<void>) => {
    if (busy.current) return;
    busy.current = true;
    setRunning(command);
    void task().finally(() => {
      busy.current = false;
      setRunning(null);
    });
  };
  return { running, run };
}

const ACTION_ICONS: Record<WishAction['status'], typeof Check> = {
  PAUSED: Pause,
  COMPLETED: Check,
  ACTIVE: Play,
};

/** One wish: its status, plan, linked quests with their progress, and what the user may do with it. */
export function WishCard({ wish, api, onStatus, onDelete }: Props) {
  const { quests } = useWishQuests(api, wish.id);
  const chip = wishChip(wish.status);
  const since = sinceText(wish.created_at);
  const title = wish.title ?? '';
  const { running, run } = useCardCommand();
  const locked = running !== null;

  return (
    <article className="n-card qv-wish-card" aria-label={title}>
      <header className="qv-wish-card-head">
        <Chip tone={chip.tone}>{chip.label}</Chip>
        {since ? <span className="qv-wish-since">{since}</span> : null}
      </header>
      <h2 className="qv-wish-title">{title}</h2>
      {wish.description ? <p className="qv-wish-description">{wish.description}</p> : null}
      {wish.plan_summary ? <p className="qv-wish-summary">{wish.plan_summary}</p> : null}
      <LinkedQuests quests={quests} />
      {quests ? <OverallProgress quests={quests} /> : null}
      <div className="qv-wish-actions">
        {wishActions(wish.status).map((action) => {
          const Icon = ACTION_ICONS[action.status];
          const busy = running === action.status;
          return (
            <Button
              key={action.status}
              variant="ghost"
              small
              className={action.ok ? 'qv-wish-action-ok' : undefined}
              title={action.label}
              disabled={locked}
              busy={busy}
              onClick={() => run(action.status, () => onStatus(wish, action.status))}
            >
              {busy ? null : <Icon size={14} aria-hidden="true" />}
              {action.label}
            </Button>
          );
        })}
        <Button
          variant="ghost"
          small
          className="qv-wish-action-bad"
          title="Apagar"
          disabled={locked}
          busy={running === 'DELETE'}
          onClick={() => run('DELETE', () => onDelete(wish))}
        >
          {running === 'DELETE' ? null : <Trash2 size={14} aria-hidden="true" />}
          Apagar
        </Button>
      </div>
    </article>
  );
}

function OverallProgress({ quests }: { quests: RecurringQuest[] }) {
  const progress = wishProgress(quests);
  if (!progress) return null;
  const text = `${progress.percent}% · janela ${progress.windowDays}d`;
  return (
    <div className="qv-wish-progress">
      <div className="n-bar" role="img" aria-label={`Progresso geral ${progress.percent}%`}>
        <span style={{ width: `${Math.min(100, progress.percent)}%` }} />
      </div>
      <span className="qv-wish-progress-text">{text}</span>
    </div>
  );
}
