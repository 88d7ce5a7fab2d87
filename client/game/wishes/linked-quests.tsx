import { Repeat } from 'lucide-react';
import type { RecurringQuest } from '../game-types';
import { questCaption, questCount, questPercent } from './wish-figures';

/** The recurring quests planned for a wish, each with its progress and schedule. */
export function LinkedQuests({ quests }: { quests: RecurringQuest[] | null }) {
  if (quests === null) {
    return (
      <p className="qv-wish-quests-note" role="status">
        <span className="n-spinner qv-wish-spinner" aria-hidden="true" />
        Consultando as metas do desejo…
      </p>
    );
  }
  if (quests.length === 0) return <p className="qv-wish-quests-note">Nenhuma meta vinculada.</p>;
  return (
    <ul className="qv-wish-quests" aria-label="Metas vinculadas">
      {quests.map((quest, index) => {
        const percent = questPercent(quest);
        const title = quest.title ?? '';
        return (
          <li key={String(quest.id ?? index)} className="qv-wish-quest">
            <div className="qv-wish-quest-top">
              <Repeat size={14} aria-hidden="true" className="qv-wish-quest-icon" />
              <span className="qv-wish-quest-title" title={title}>
                {title}
              </span>
              <span className="qv-wish-quest-count">{questCount(quest)}</span>
            </div>
            <div className="n-bar" role="img" aria-label={`Progresso ${percent}%`}>
              <span style={{ width: `${Math.min(100, Math.max(0, percent))}%` }} />
            </div>
            <p className="qv-wish-quest-caption">{questCaption(quest)}</p>
            {quest.objective_per_day ? <p className="qv-wish-quest-objective">{quest.objective_per_day}</p> : null}
          </li>
        );
      })}
    </ul>
  );
}
