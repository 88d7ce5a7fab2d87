import { Dumbbell, Pickaxe, Shield, Swords, Telescope, Trophy, X, type LucideIcon } from 'lucide-react';
import { useEffect, useId, type ReactNode } from 'react';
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

interface FrameProps {
  titleId: string;
  onClose: () => void;
  /** While true, neither Escape nor a click outside closes. */
  locked?: boolean;
  className?: string;
  children: ReactNode;
}

/** A modal box closed by its button, Escape or a click outside. */
function ArmyDialog({ titleId, onClose, locked = false, className = '', children }: FrameProps) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !locked) onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [locked, onClose]);

  return (
    <div
      className="qv-dialog-backdrop"
      onClick={(event) => {
        if (event.target === event.currentTarget && !locked) onClose();
      }}
    >
      <div
        className={`qv-dialog qv-army-dialog ${className}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
      >
        <button type="button" className="qv-dialog-close" aria-label="Fechar" onClick={onClose} disabled={locked}>
          <X aria-hidden="true" size={16} />
        </button>
        {children}
      </div>
    </div>
  );
}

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
    <ArmyDialog titleId={titleId} onClose={onClose}>
      <p className="n-kicker">{target.group ? '[ MISSÃO EM MASSA ]' : '[ ENVIAR EM MISSÃO ]'}</p>
      <h2 id={titleId} className="qv-army-dialog-title">
        {target.group ? `${target.shadows.length} automações selecionadas` : target.shadow.name || 'Automação'}
      </h2>
      <p className="qv-dialog-message">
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
    </ArmyDialog>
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
      <ArmyDialog titleId={titleId} onClose={onClose} locked={collecting}>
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
        <div className="qv-dialog-actions">
          <button type="button" className="n-btn n-btn-ghost" disabled={collecting} onClick={onClose}>
            Depois
          </button>
          <button type="button" className="n-btn n-btn-primary" disabled={collecting} onClick={onCollect}>
            {collecting ? <span className="n-spinner qv-army-spinner" aria-hidden="true" /> : null}
            {collecting ? 'Coletando…' : 'Coletar Recompensas'}
          </button>
        </div>
      </ArmyDialog>
    );
  }

  const outcomes = result.outcomes ?? [];
  return (
    <ArmyDialog titleId={titleId} onClose={onClose} className="qv-army-result">
      <Trophy aria-hidden="true" size={28} className="qv-army-trophy" />
      <p className="n-kicker">QUORVEL</p>
      <h2 id={titleId} className="qv-army-dialog-title">
        As automações retornaram.
      </h2>
      <p className="qv-dialog-message">{resultSummary(result)}</p>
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
      <div className="qv-dialog-actions">
        <button type="button" className="n-btn n-btn-primary" onClick={onClose}>
          Fechar
        </button>
      </div>
    </ArmyDialog>
  );
}
