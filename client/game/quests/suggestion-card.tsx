import { ChevronDown, ChevronUp, Sparkles } from 'lucide-react';
import { Button, Chip, IconButton } from '../../core/ui';
import type { RecurringSuggestion } from '../game-types';
import { recurrenceLabel, templateText } from './quest-figures';
import { DetailList } from './detail-list';

interface Props {
  suggestion: RecurringSuggestion;
  expanded: boolean;
  onToggle: () => void;
  /** Some approval runs: every suggestion's buttons wait for it. */
  locked: boolean;
  /** This suggestion is the one being approved. */
  approving: boolean;
  onFeedback: () => void;
  onApprove: () => void;
  onDiscard: () => void;
}

/** A proposed recurring quest, with what the user can do with it. */
export function SuggestionCard({ suggestion, expanded, onToggle, locked, approving, ...actions }: Props) {
  return (
    <article className="n-card-flat qv-suggestion">
      <div className="qv-rcard-head">
        <Sparkles aria-hidden="true" size={16} className="qv-suggestion-icon" />
        <h4 className="qv-rcard-title">{suggestion.title}</h4>
        <Chip>{recurrenceLabel(suggestion.recurrence)}</Chip>
        <IconButton
          className="qv-card-toggle"
          label={expanded ? 'Recolher' : 'Expandir'}
          aria-expanded={expanded}
          onClick={onToggle}
        >
          {expanded ? <ChevronUp aria-hidden="true" size={16} /> : <ChevronDown aria-hidden="true" size={16} />}
        </IconButton>
      </div>
      {suggestion.description ? (
        <p className={expanded ? 'qv-rcard-text' : 'qv-rcard-text qv-clamp-1'}>{suggestion.description}</p>
      ) : null}
      {expanded ? (
        <DetailList
          rows={[
            ['Objetivo/dia', suggestion.objective_per_day],
            ['Template', templateText(suggestion.card_difficulty, suggestion.card_name_template)],
            ['Labels', suggestion.card_labels || '·'],
            ['Duração', `${suggestion.duration_days ?? ''} dias`],
          ]}
        />
      ) : null}
      <div className="qv-suggestion-actions">
        <Button variant="ghost" disabled={locked} onClick={actions.onFeedback}>
          Dar feedback
        </Button>
        <Button variant="primary" disabled={locked} busy={approving} onClick={actions.onApprove}>
          Aprovar e criar
        </Button>
        <Button variant="ghost" disabled={locked} onClick={actions.onDiscard}>
          Descartar
        </Button>
      </div>
    </article>
  );
}
