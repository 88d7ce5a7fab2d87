import { memo } from 'react';
import { Button, Chip } from '../../core/ui';
import type { GameQuest } from '../game-types';
import { questChip, questDeadline, questProgress } from './today-figures';

interface Props {
  quests: readonly GameQuest[];
  onShowAll: () => void;
}

/** "METAS ATIVAS": the first three active quests. */
export const QuestsCard = memo(function QuestsCard({ quests, onShowAll }: Props) {
  return (
    <section className="n-card qv-overview-card" aria-labelledby="qv-overview-quests">
      <header className="qv-overview-card-head">
        <h2 id="qv-overview-quests" className="n-kicker">
          Metas ativas
        </h2>
        <Button variant="link" onClick={onShowAll}>
          ver todas
        </Button>
      </header>
      {quests.length === 0 ? (
        <p className="qv-overview-empty">Nenhuma meta ativa no momento.</p>
      ) : (
        <ul className="qv-overview-list">
          {quests.slice(0, 3).map((quest, index) => {
            const chip = questChip(quest.quest_type);
            const deadline = questDeadline(quest);
            const progress = questProgress(quest);
            const reward = quest.reward_exp ?? 0;
            return (
              <li key={String(quest.id ?? index)} className="qv-quest-row">
                <div className="qv-quest-row-top">
                  <Chip tone={chip.tone}>{chip.label}</Chip>
                  {deadline ? (
                    <span className={deadline.expired ? 'qv-quest-deadline qv-bad-text' : 'qv-quest-deadline'}>
                      {deadline.text}
                    </span>
                  ) : null}
                </div>
                <p className="qv-quest-title">{quest.title}</p>
                {progress !== null ? (
                  <div className="n-bar" role="img" aria-label={`Progresso ${progress}%`}>
                    <span style={{ width: `${progress}%` }} />
                  </div>
                ) : null}
                {reward > 0 ? <p className="qv-quest-reward">{`+${reward} pontos`}</p> : null}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
});
