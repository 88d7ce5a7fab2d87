import { Dumbbell, Pickaxe, Shield, Swords, Telescope, Trophy, type LucideIcon } from 'lucide-react';
import { useId } from 'react';
import { Button, Modal } from '../../core/ui';
import type { Shadow } from '../game-types';
import { missionLabel } from '../shadows';
import {
  awaitingText,
  MISSION_KINDS,
  resultSummary,
  returnedState,
  returnedText,
  rewardsLine,
  type MissionKind,
} from './army-figures';
import type { CollectView, DeployTarget } from './use-army-panel';

const MISSION_ICONS: Record<string, LucideIcon> = {
  RESOURCE_GATHER: Pickaxe,
  RECON: Telescope,
  SCOUT: Telescope,
  DEFENSE: Shield,
  TRAINING: Dumbbell,
};

interface DeployProps {
  target: DeployTarget;
  dispatching: boolean;
  onDeploy: (kind: MissionKind) => void;
  onClose: () => void;
}

/** Picks the mission kind for one shadow or a group. */
export function DeployDialog({ target, dispatching, onDeploy, onClose }: DeployProps) {
  const titleId = useId();
  return (
    <Modal labelledBy={titleId} onClose={onClose} size="medium" className="qv-army-dialog">
      <p className="n-kicker">{target.group ? '[ MISSÃO EM MASSA ]' : '[ ENVIAR EM MISSÃO ]'}</p>
      <h2 id={titleId} className="qv-army-dialog-title">
        {target.group ? `${target.shadows.length} automações selecionadas` : target.shadow.name || 'Automação'}
      </h2>
      <p className="qv-modal-message">
        Automações retornam autonomamente. pontos e itens são concedidos quando você coleta.
      </p>
      <div className="qv-army-kinds">
        {MISSION_KINDS.map((kind) => {
          const Icon = MISSION_ICONS[kind.key] ?? Swords;
          return (
            <button
              key={kind.key}
              type="button"
              className="qv-army-kind"
              disabled={dispatching}
              onClick={() => onDeploy(kind)}
            >
              <Icon aria-hidden="true" size={18} />
              <span className="qv-army-kind-text">
                <span className="qv-army-kind-head">
                  <strong>{kind.label}</strong>
                  <span className="qv-army-muted">{`${kind.hours}h · Dif ${kind.difficulty}`}</span>
                </span>
                <span className="qv-army-kind-note">{kind.description}</span>
              </span>
            </button>
          );
        })}
      </div>
    </Modal>
  );
}

interface CollectProps {
  view: CollectView;
  collecting: boolean;
  onCollect: () => void;
  onClose: () => void;
}

const rankBadge = (shadow: Shadow) => (
  <span className="qv-army-rank qv-army-rank-small rank-badge" aria-label={`Rank ${shadow.rank ?? '?'}`}>
    {shadow.rank ?? '?'}
  </span>
);

/** The missions waiting to be collected, then what they brought back. */
export function CollectDialog({ view, collecting, onCollect, onClose }: CollectProps) {
  const titleId = useId();
  const { rows, result } = view;

  if (!result) {
    return (
      <Modal labelledBy={titleId} onClose={onClose} busy={collecting} size="medium" className="qv-army-dialog">
        <p className="n-kicker">[ AUTOMAÇÕES RETORNANDO ]</p>
        <h2 id={titleId} className="qv-army-dialog-title">
          {awaitingText(rows.length)}
        </h2>
        <ul className="qv-army-returning">
          {rows.map(({ key, shadow, mission }) => {
            const Icon = MISSION_ICONS[mission?.mission_type ?? ''] ?? Swords;
            return (
              <li key={key} className="qv-army-return-row">
                <Icon aria-hidden="true" size={16} />
                <span className="qv-army-return-text">
                  <span className="qv-army-card-name">{shadow.name || 'Automação'}</span>
                  <span className="qv-army-muted">
                    {`${missionLabel(mission?.mission_type, '·')} · ${mission?.duration_hours ?? '?'}h · Dif ${mission?.difficulty ?? '?'}`}
                  </span>
                </span>
                {rankBadge(shadow)}
              </li>
            );
          })}
        </ul>
        <div className="qv-modal-actions">
          <Button variant="ghost" small disabled={collecting} onClick={onClose}>
            Depois
          </Button>
          <Button variant="primary" small busy={collecting} onClick={onCollect}>
            {collecting ? 'Coletando…' : 'Coletar Recompensas'}
          </Button>
        </div>
      </Modal>
    );
  }

  const outcomes = result.outcomes ?? [];
  return (
    <Modal labelledBy={titleId} onClose={onClose} size="medium" className="qv-army-dialog qv-army-result">
      <Trophy aria-hidden="true" size={28} className="qv-army-trophy" />
      <p className="n-kicker">QUORVEL</p>
      <h2 id={titleId} className="qv-army-dialog-title">
        As automações retornaram.
      </h2>
      <p className="qv-modal-message">{resultSummary(result)}</p>
      <ul className="qv-army-returning">
        {rows.map(({ key, shadow, mission }) => {
          const outcome = outcomes.find(
            (entry) => entry.shadow_id !== undefined && String(entry.shadow_id) === String(shadow.id),
          );
          const state = returnedState(outcome);
          const rewards = rewardsLine(outcome?.rewards);
          return (
            <li key={key} className={`qv-army-return-row is-${state}`}>
              <span className="qv-army-return-text">
                <span>
                  <span className="qv-army-card-name">{shadow.name || 'Automação'}</span>
                  {returnedText(state, mission?.mission_type)}
                </span>
                {rewards ? <span className="qv-army-rewards">{rewards}</span> : null}
              </span>
              {rankBadge(shadow)}
            </li>
          );
        })}
      </ul>
      <div className="qv-modal-actions">
        <Button variant="primary" small onClick={onClose}>
          Fechar
        </Button>
      </div>
    </Modal>
  );
}
