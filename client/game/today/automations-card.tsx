import { memo } from 'react';
import { Button, Chip } from '../../core/ui';
import type { Mission, Shadow } from '../game-types';
import { bestShadows, missionLabel, returnsIn, runningMission, SHADOW_STATE_CHIPS, shadowState } from '../shadows';

interface Props {
  shadows: readonly Shadow[];
  missions: readonly Mission[];
  now: number;
  onManage: () => void;
}

/** "AUTOMAÇÕES": the three best automations and what each is doing. */
export const AutomationsCard = memo(function AutomationsCard({ shadows, missions, now, onManage }: Props) {
  return (
    <section className="n-card qv-overview-card" aria-labelledby="qv-overview-automations">
      <header className="qv-overview-card-head">
        <h2 id="qv-overview-automations" className="n-kicker">
          {`Automações · ${shadows.length} automações`}
        </h2>
        <Button variant="link" onClick={onManage}>
          gerenciar
        </Button>
      </header>
      {shadows.length === 0 ? (
        <p className="qv-overview-empty">Conclua tarefas de dificuldade 5 ou maior para liberar automações.</p>
      ) : (
        <ul className="qv-overview-list">
          {bestShadows(shadows, 3).map((shadow, index) => {
            const mission = runningMission(shadow, missions);
            const state = shadowState(mission, now);
            const chip = SHADOW_STATE_CHIPS[state];
            let line = `Lealdade ${shadow.loyalty_level || 1}`;
            if (mission && state === 'MISSION')
              line = `${missionLabel(mission.mission_type)} · ${returnsIn(mission, now)}`;
            if (mission && state === 'READY')
              line = `${missionLabel(mission.mission_type)} concluída · aguardando coleta`;
            return (
              <li key={String(shadow.id ?? index)} className="qv-shadow-row">
                <span className="qv-shadow-rank" aria-label={`Rank ${shadow.rank ?? '?'}`}>
                  {shadow.rank ?? '?'}
                </span>
                <span className="qv-shadow-text">
                  <span className="qv-shadow-name">{shadow.name}</span>
                  <span className="qv-shadow-line">{line}</span>
                </span>
                <Chip tone={chip.tone}>{chip.label}</Chip>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
});
