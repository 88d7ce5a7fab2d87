import { TriangleAlert } from 'lucide-react';
import { memo } from 'react';
import { Chip } from '../../core/ui';
import type { GameQuest } from '../game-types';
import { deadlineText, pairsText, questBadge, questPercent } from './quest-figures';

interface Props {
  quest: GameQuest;
  expanded: boolean;
  now: number;
  onToggle: (key: string) => void;
  toggleKey: string;
}

/** One quest of the log; a click anywhere on it shows or hides its details. */
export const QuestCard = memo(function QuestCard({ quest, expanded, now, onToggle, toggleKey }: Props) {
  const badge = questBadge(quest.quest_type);
  const deadline = deadlineText(quest, now);
  const percent = questPercent(quest);
  const summary = quest.description || quest.objective;
  const extras = pairsText(quest.reward_extra);
  const penalty = pairsText(quest.penalty);
  const completedAt = quest.completed_at ? new Date(quest.completed_at) : null;
  const classes = ['n-card', 'qv-qcard'];
  if (deadline?.overdue) classes.push('qv-qcard-overdue');
  if (expanded) classes.push('qv-qcard-open');

  return (
    <article className={classes.join(' ')} onClick={() => onToggle(toggleKey)}>
      <div className="qv-qcard-head">
        <Chip tone={badge.tone} className="qv-qcard-type">
          {badge.label}
        </Chip>
        {deadline ? (
          <span className={deadline.overdue ? 'qv-qcard-deadline qv-qcard-late' : 'qv-qcard-deadline'}>
            {deadline.overdue ? <TriangleAlert aria-hidden="true" size={13} /> : null}
            {deadline.text}
          </span>
        ) : null}
      </div>
      {/* Keyboard users reach the toggle here; its click reaches the card. */}
      <button type="button" className="qv-qcard-title" aria-expanded={expanded}>
        {quest.title}
      </button>
      {summary ? <p className={expanded ? 'qv-qcard-text' : 'qv-qcard-text qv-clamp-2'}>{summary}</p> : null}
      {percent !== null ? (
        <div className="n-bar" role="img" aria-label={`Progresso ${percent}%`}>
          <span style={{ width: `${Math.min(100, percent)}%` }} />
        </div>
      ) : null}
      <p className="qv-qcard-reward">{`+${quest.reward_exp ?? 0} pontos`}</p>
      {expanded ? (
        <div className="qv-qcard-details">
          <dl>
            {quest.objective && quest.objective !== quest.description ? (
              <div>
                <dt>Objetivo</dt>
                <dd>{quest.objective}</dd>
              </div>
            ) : null}
            {extras ? (
              <div>
                <dt>Extras</dt>
                <dd>{extras}</dd>
              </div>
            ) : null}
            {penalty ? (
              <div className="qv-qcard-penalty">
                <dt>Penalidade</dt>
                <dd>{penalty}</dd>
              </div>
            ) : null}
          </dl>
          {completedAt && !Number.isNaN(completedAt.getTime()) ? (
            <p>{`Concluída em: ${completedAt.toLocaleString('pt-BR')}`}</p>
          ) : null}
          <p className="qv-qcard-id">{`ID: ${String(quest.id ?? '').slice(0, 8)}`}</p>
        </div>
      ) : null}
    </article>
  );
});
