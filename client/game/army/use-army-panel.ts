// The army panel's state and operations: which card is open, the filter,
// bulk mode and its selection, the deploy and collect dialogs, and the one
// message line that clears itself.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { errorMessage } from '../../core/base';
import type { Mission, ResolveResult, Shadow } from '../game-types';
import { runningMission, shadowState, type ShadowState } from '../shadows';
import type { ArmyApi } from './army-api';
import { activatedText, deployBulkMessage, invokeAllText, type MissionKind, type PanelMessage } from './army-figures';

export const MESSAGE_MS = 3000;

export type StatusFilter = 'all' | ShadowState;

export interface ShadowView {
  key: string;
  shadow: Shadow;
  mission: Mission | null;
  state: ShadowState;
}

/** The shadows a deploy dialog sends: one, or a group. */
export type DeployTarget = { group: false; shadow: Shadow } | { group: true; shadows: Shadow[] };

/** The collect dialog: the ready shadows as they were when it opened, and the result once collected. */
export interface CollectView {
  rows: ShadowView[];
  result: ResolveResult | null;
}

export interface ArmyPanelInput {
  shadows: readonly Shadow[];
  missions: readonly Mission[];
  now: number;
  onRefresh: () => void;
  api: ArmyApi;
}

export const shadowKey = (shadow: Shadow, index: number) => String(shadow.id ?? `#${index}`);

export function useArmyPanel({ shadows, missions, now, onRefresh, api }: ArmyPanelInput) {
  const [expanded, setExpanded] = useState<string | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const [busyKey, setBusyKey] = useState<string | null>(null);
  const [filter, setFilter] = useState<StatusFilter>('all');
  const [deployTarget, setDeployTarget] = useState<DeployTarget | null>(null);
  const [collecting, setCollecting] = useState(false);
  const [collect, setCollect] = useState<CollectView | null>(null);
  const [bulkMode, setBulkMode] = useState(false);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [bulkRunning, setBulkRunning] = useState(false);
  const [message, setMessage] = useState<PanelMessage | null>(null);

  useEffect(() => {
    if (!message) return undefined;
    const timer = setTimeout(() => setMessage(null), MESSAGE_MS);
    return () => clearTimeout(timer);
  }, [message]);

  const views = useMemo<ShadowView[]>(
    () =>
      shadows.map((shadow, index) => {
        const mission = runningMission(shadow, missions);
        return { key: shadowKey(shadow, index), shadow, mission, state: shadowState(mission, now) };
      }),
    [shadows, missions, now],
  );
  const idle = views.filter((view) => view.state === 'IDLE');
  const ready = views.filter((view) => view.state === 'READY');
  const away = views.filter((view) => view.state === 'MISSION');
  // The selection holds idle shadows only; one that left meanwhile no longer counts.
  const chosen = idle.filter((view) => selected.has(view.key));

  const ok = (text: string) => setMessage({ kind: 'ok', text });
  const fail = (prefix: string, error: unknown) =>
    setMessage({ kind: 'error', text: `${prefix}${errorMessage(error)}` });
  const leaveBulk = () => {
    setBulkMode(false);
    setSelected(new Set());
  };

  const toggleCard = useCallback((key: string) => setExpanded((open) => (open === key ? null : key)), []);
  const toggleSelected = useCallback(
    (key: string) =>
      setSelected((current) => {
        const next = new Set(current);
        if (!next.delete(key)) next.add(key);
        return next;
      }),
    [],
  );

  const activateOne = async (view: ShadowView) => {
    if (view.shadow.id === undefined) return;
    setBusyKey(view.key);
    try {
      await api.invokeShadow(view.shadow.id);
      ok(`${view.shadow.name ?? 'Automação'} ativada.`);
      onRefresh();
    } catch (error) {
      fail('Falha ao ativar: ', error);
    } finally {
      setBusyKey(null);
    }
  };

  const activateAll = async () => {
    if (idle.length === 0) return;
    setBulkRunning(true);
    try {
      ok(invokeAllText(await api.invokeAllShadows('IDLE'), true));
      leaveBulk();
      onRefresh();
    } catch (error) {
      fail('Falha na ativação em grupo: ', error);
    } finally {
      setBulkRunning(false);
    }
  };

  const activateSelected = async () => {
    if (chosen.length === 0) return;
    setBulkRunning(true);
    try {
      if (chosen.length === idle.length) {
        // Every idle shadow: one group request instead of one per shadow.
        ok(invokeAllText(await api.invokeAllShadows('IDLE'), false));
      } else {
        await Promise.all(
          chosen.flatMap((view) => (view.shadow.id === undefined ? [] : [api.invokeShadow(view.shadow.id)])),
        );
        ok(activatedText(chosen.length));
      }
      leaveBulk();
      onRefresh();
    } catch (error) {
      fail('Falha ao ativar: ', error);
      // Some of the separate activations may have gone through.
      onRefresh();
    } finally {
      setBulkRunning(false);
    }
  };

  const deployOne = async (shadow: Shadow, kind: MissionKind) => {
    const key = shadowKey(shadow, shadows.indexOf(shadow));
    if (shadow.id === undefined) return;
    setBusyKey(key);
    try {
      await api.deployMission(shadow.id, {
        mission_type: kind.key,
        difficulty: kind.difficulty,
        duration_hours: kind.hours,
      });
      ok(`${shadow.name ?? 'Automação'} → ${kind.label.toLowerCase()} (${kind.hours}h).`);
      onRefresh();
    } catch (error) {
      fail('Falha ao enviar: ', error);
    } finally {
      // Closed either way, so that the message line shows.
      setDeployTarget(null);
      setBusyKey(null);
    }
  };

  const deployMany = async (group: Shadow[], kind: MissionKind) => {
    setBulkRunning(true);
    try {
      const result = await api.deployMissionsBulk(
        group.flatMap((shadow) =>
          shadow.id === undefined
            ? []
            : [
                {
                  shadow_id: shadow.id,
                  mission_type: kind.key,
                  difficulty: kind.difficulty,
                  duration_hours: kind.hours,
                },
              ],
        ),
      );
      const length = (list: unknown) => (Array.isArray(list) ? list.length : 0);
      setMessage(deployBulkMessage(length(result.deployed), length(result.failed)));
      leaveBulk();
      onRefresh();
    } catch (error) {
      fail('Falha no envio em massa: ', error);
    } finally {
      setDeployTarget(null);
      setBulkRunning(false);
    }
  };

  const deploy = (kind: MissionKind) => {
    if (!deployTarget) return;
    void (deployTarget.group ? deployMany(deployTarget.shadows, kind) : deployOne(deployTarget.shadow, kind));
  };

  const openCollect = () => {
    if (ready.length > 0) setCollect({ rows: ready, result: null });
  };

  const collectRewards = async () => {
    setCollecting(true);
    try {
      const result = await api.resolveMissions();
      setCollect((open) => (open ? { ...open, result } : open));
      onRefresh();
    } catch (error) {
      setCollect(null);
      fail('Falha: ', error);
    } finally {
      setCollecting(false);
    }
  };

  return {
    views,
    idle,
    ready,
    away,
    shown: filter === 'all' ? views : views.filter((view) => view.state === filter),
    expanded,
    toggleCard,
    helpOpen,
    setHelpOpen,
    busyKey,
    filter,
    setFilter,
    deployTarget,
    openDeployFor: (shadow: Shadow) => setDeployTarget({ group: false, shadow }),
    openDeployForIdle: () => setDeployTarget({ group: true, shadows: idle.map((view) => view.shadow) }),
    openDeployForSelected: () => setDeployTarget({ group: true, shadows: chosen.map((view) => view.shadow) }),
    closeDeploy: () => setDeployTarget(null),
    dispatching: busyKey !== null || bulkRunning,
    deploy,
    collect,
    collecting,
    openCollect,
    closeCollect: () => setCollect(null),
    collectRewards: () => void collectRewards(),
    bulkMode,
    toggleBulkMode: () => (bulkMode ? leaveBulk() : setBulkMode(true)),
    selected,
    chosen,
    toggleSelected,
    selectAllIdle: () => setSelected(new Set(idle.map((view) => view.key))),
    clearSelection: () => setSelected(new Set()),
    bulkRunning,
    activateOne: (view: ShadowView) => void activateOne(view),
    activateAll: () => void activateAll(),
    activateSelected: () => void activateSelected(),
    message,
  };
}

export type ArmyPanelState = ReturnType<typeof useArmyPanel>;
