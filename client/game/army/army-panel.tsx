import { CircleHelp, PackageOpen, Send, Users } from 'lucide-react';
import { IconButton, Sheet } from '../../core/ui';
import type { Mission, Shadow } from '../game-types';
import { armyApi, type ArmyApi } from './army-api';
import { CollectDialog, DeployDialog } from './army-dialogs';
import { ShadowCard } from './shadow-card';
import { useArmyPanel, type ArmyPanelState, type StatusFilter } from './use-army-panel';
import './army.css';

export interface ArmyPanelProps {
  shadows: readonly Shadow[];
  missions: readonly Mission[];
  /** The time states and countdowns are drawn at. */
  now: number;
  /** Reloads the page's records after a change. */
  onRefresh: () => void;
  api?: ArmyApi;
}

const HELP_LINES: [string, string][] = [
  ['Extração', 'tarefas Fibonacci ≥ 5 viram automações automaticamente.'],
  ['Ativar', 'incrementa contador e lealdade.'],
  ['Missão', 'envia por horas. Quando "Pronta", clique em "Coletar" no topo.'],
  ['Em massa', 'selecione várias automações ociosas e invoque ou envie em missão de uma vez.'],
];

/** How the tab works, in a small box (a sheet on narrow windows). */
function HelpPopover({ onClose }: { onClose: () => void }) {
  return (
    <Sheet labelledBy="qv-army-help-title" onClose={onClose} className="qv-army-help">
      <p id="qv-army-help-title" className="n-kicker">
        Como funciona o exército
      </p>
      {HELP_LINES.map(([term, text]) => (
        <p key={term} className="qv-army-help-line">
          <span className="qv-army-help-term">{`• ${term}:`}</span> {text}
        </p>
      ))}
      <p className="qv-army-muted">Toque num painel para ver habilidades e ativar.</p>
    </Sheet>
  );
}

function PanelHeader({ panel, total }: { panel: ArmyPanelState; total: number }) {
  const { idle, ready, away, bulkMode, collecting } = panel;
  const idleCount = idle.length;
  return (
    <header className="qv-army-head">
      <div className="qv-army-head-title">
        <h2 className="n-kicker">{`Suas automações${total > 0 ? ` · ${total}` : ''}`}</h2>
        <IconButton label="Ajuda" aria-expanded={panel.helpOpen} onClick={() => panel.setHelpOpen(!panel.helpOpen)}>
          <CircleHelp aria-hidden="true" size={16} />
        </IconButton>
        {panel.helpOpen ? <HelpPopover onClose={() => panel.setHelpOpen(false)} /> : null}
      </div>
      <div className="qv-army-head-actions">
        {total > 0 ? (
          <span className="qv-army-counts">
            <span>{`${idleCount} ${idleCount === 1 ? 'ociosa' : 'ociosas'}`}</span>
            {away.length > 0 ? <span>{`${away.length} em missão`}</span> : null}
          </span>
        ) : null}
        {!bulkMode && idleCount > 0 ? (
          <button
            type="button"
            className="n-btn n-btn-outline"
            title={`Enviar ${idleCount} automação(s) ociosa(s) em missão`}
            onClick={panel.openDeployForIdle}
          >
            <Send aria-hidden="true" size={14} />
            Missão em Massa
          </button>
        ) : null}
        {idleCount > 0 ? (
          <button type="button" className="n-btn n-btn-ghost" aria-pressed={bulkMode} onClick={panel.toggleBulkMode}>
            <Users aria-hidden="true" size={14} />
            {bulkMode ? 'Sair do modo massa' : 'Ações em massa'}
          </button>
        ) : null}
        {ready.length > 0 ? (
          <button
            type="button"
            className="n-btn n-btn-primary qv-army-collect"
            title={`${ready.length} automação(s) prontas para retornar`}
            disabled={collecting}
            onClick={panel.openCollect}
          >
            <PackageOpen aria-hidden="true" size={14} />
            {collecting ? 'Coletando…' : `Coletar (${ready.length})`}
          </button>
        ) : null}
      </div>
    </header>
  );
}

function BulkBar({ panel }: { panel: ArmyPanelState }) {
  const k = panel.chosen.length;
  const running = panel.bulkRunning;
  return (
    <div className="qv-army-bulk" role="group" aria-label="Ações em massa">
      <span className="qv-army-bulk-count">{k > 0 ? `${k} selecionada(s)` : 'Selecione automações ociosas'}</span>
      <button type="button" className="n-btn n-btn-ghost" disabled={running} onClick={panel.selectAllIdle}>
        {`Todas ociosas (${panel.idle.length})`}
      </button>
      {k > 0 ? (
        <button type="button" className="n-btn n-btn-ghost" disabled={running} onClick={panel.clearSelection}>
          Limpar
        </button>
      ) : null}
      <button type="button" className="n-btn n-btn-outline" disabled={running} onClick={panel.activateAll}>
        {`Ativar todas (${panel.idle.length})`}
      </button>
      {k > 0 ? (
        <>
          <button type="button" className="n-btn n-btn-outline" disabled={running} onClick={panel.activateSelected}>
            {`Ativar (${k})`}
          </button>
          <button
            type="button"
            className="n-btn n-btn-primary"
            disabled={running}
            onClick={panel.openDeployForSelected}
          >
            {`Missão (${k})`}
          </button>
        </>
      ) : null}
    </div>
  );
}

const FILTERS: { id: StatusFilter; label: string }[] = [
  { id: 'all', label: 'Todas' },
  { id: 'IDLE', label: 'Ociosas' },
  { id: 'MISSION', label: 'Em missão' },
  { id: 'READY', label: 'Prontas' },
];

/** The "Automações" tab: every automation, its missions and the group operations. */
export function ArmyPanel({ shadows, missions, now, onRefresh, api = armyApi }: ArmyPanelProps) {
  const panel = useArmyPanel({ shadows, missions, now, onRefresh, api });
  const counts: Record<StatusFilter, number> = {
    all: panel.views.length,
    IDLE: panel.idle.length,
    MISSION: panel.away.length,
    READY: panel.ready.length,
  };
  const locked = (key: string) => panel.busyKey === key || panel.bulkRunning;

  return (
    <section className="qv-army" aria-label="Automações">
      <PanelHeader panel={panel} total={shadows.length} />
      {panel.message ? (
        <p
          className={`qv-army-message is-${panel.message.kind}`}
          role={panel.message.kind === 'error' ? 'alert' : 'status'}
        >
          {panel.message.text}
        </p>
      ) : null}
      {panel.bulkMode && panel.idle.length > 0 ? <BulkBar panel={panel} /> : null}
      {shadows.length > 0 ? (
        <div className="qv-army-filters" role="group" aria-label="Filtrar automações">
          {FILTERS.map(({ id, label }) => (
            <button
              key={id}
              type="button"
              className={`n-chip qv-army-filter${panel.filter === id ? ' n-chip-accent' : ''}`}
              aria-pressed={panel.filter === id}
              disabled={id !== 'all' && counts[id] === 0}
              onClick={() => panel.setFilter(id)}
            >
              {counts[id] > 0 ? `${label} (${counts[id]})` : label}
            </button>
          ))}
        </div>
      ) : null}

      {shadows.length === 0 ? (
        <div className="n-card-flat qv-army-empty">
          <p className="qv-army-empty-head">O exército aguarda.</p>
          <p className="qv-army-muted">Conclua tarefas com Fibonacci ≥ 5 para extrair automações.</p>
        </div>
      ) : panel.shown.length === 0 ? (
        <p className="n-card-flat qv-army-empty">Você ainda não tem automações.</p>
      ) : (
        <div className="qv-army-grid">
          {panel.shown.map((view) => (
            <ShadowCard
              key={view.key}
              view={view}
              now={now}
              expanded={panel.expanded === view.key}
              bulkMode={panel.bulkMode}
              selected={panel.selected.has(view.key)}
              locked={locked(view.key)}
              onToggle={panel.toggleCard}
              onSelect={panel.toggleSelected}
              onCollect={panel.openCollect}
              onSend={() => panel.openDeployFor(view.shadow)}
              onActivate={() => panel.activateOne(view)}
            />
          ))}
        </div>
      )}

      {panel.deployTarget ? (
        <DeployDialog
          target={panel.deployTarget}
          dispatching={panel.dispatching}
          onDeploy={panel.deploy}
          onClose={panel.closeDeploy}
        />
      ) : null}
      {panel.collect ? (
        <CollectDialog
          view={panel.collect}
          collecting={panel.collecting}
          onCollect={panel.collectRewards}
          onClose={panel.closeCollect}
        />
      ) : null}
    </section>
  );
}
