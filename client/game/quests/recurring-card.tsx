import { Check, ChevronDown, ChevronUp, Pause, Play, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { Chip, IconButton, type ChipTone } from '../../core/ui';
import type { RecurringQuest } from '../game-types';
import {
  recurrenceLabel,
  recurringProgress,
  shownStatus,
  statusChip,
  templateText,
  type RecurringStatus,
} from './quest-figures';
import { DetailList } from './detail-list';

interface Props {
  quest: RecurringQuest;
  expanded: boolean;
  onToggle: () => void;
  /** A change of this quest runs. */
  busy: boolean;
  onStatus: (status: RecurringStatus) => void;
  onDelete: () => void;
}

/** A command drawn as a tinted chip: the card's state changes are light, not primary, actions. */
function Action(props: { label: string; tone: ChipTone; disabled: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <Chip tone={props.tone} title={props.label} disabled={props.disabled} onClick={props.onClick}>
      {props.children}
      <span>{props.label}</span>
    </Chip>
  );
}

/** One recurring quest: its state, schedule and progress, and the user's commands. */
export function RecurringCard({ quest, expanded, onToggle, busy, onStatus, onDelete }: Props) {
  const chip = statusChip(quest.status);
  const progress = recurringProgress(quest);
  const status = shownStatus(quest.status);
  return (
    <article className="n-card-flat qv-rcard">
      <div className="qv-rcard-head">
        <IconButton
          className="qv-card-toggle"
          label={expanded ? 'Recolher' : 'Expandir'}
          aria-expanded={expanded}
          onClick={onToggle}
        >
          {expanded ? <ChevronUp aria-hidden="true" size={16} /> : <ChevronDown aria-hidden="true" size={16} />}
        </IconButton>
        <h4 className="qv-rcard-title">{quest.title}</h4>
        <Chip tone={chip.tone}>{chip.label}</Chip>
        <Chip>{recurrenceLabel(quest.recurrence)}</Chip>
      </div>
      {quest.description ? (
        <p className={expanded ? 'qv-rcard-text' : 'qv-rcard-text qv-clamp-1'}>{quest.description}</p>
      ) : null}
      {expanded ? (
        <DetailList
          rows={[
            ['Objetivo/dia', quest.objective_per_day || '·'],
            ['Template', templateText(quest.card_difficulty, quest.card_name_template)],
            ['Labels', quest.card_labels || '·'],
            ['Período', `${quest.start_date ?? ''} → ${quest.end_date ?? ''}`],
          ]}
        />
      ) : null}
      <div className="qv-rcard-progress">
        <p>
          <span className="qv-rcard-label">Progresso</span> {progress.text}
        </p>
        <div className="n-bar" role="img" aria-label={`Progresso ${progress.percent}%`}>
          <span style={{ width: `${Math.min(100, progress.percent)}%` }} />
        </div>
      </div>
      <div className="qv-rcard-actions">
        {status === 'ACTIVE' ? (
          <>
            <Action label="Pausar" tone="info" disabled={busy} onClick={() => onStatus('PAUSED')}>
              <Pause aria-hidden="true" size={14} />
            </Action>
            <Action label="Concluir" tone="gold" disabled={busy} onClick={() => onStatus('COMPLETED')}>
              <Check aria-hidden="true" size={14} />
            </Action>
          </>
        ) : null}
        {status === 'PAUSED' ? (
          <Action label="Retomar" tone="ok" disabled={busy} onClick={() => onStatus('ACTIVE')}>
            <Play aria-hidden="true" size={14} />
          </Action>
        ) : null}
        <Action label="Deletar" tone="bad" disabled={busy} onClick={onDelete}>
          <Trash2 aria-hidden="true" size={14} />
        </Action>
      </div>
    </article>
  );
}
