import { useCallback, useEffect, useState } from 'react';
import { EmptyPanel, LoadingPanel } from '../../core/services';
import { Tabs, type TabItem } from '../../core/ui';
import { gameApi, type GameApi } from '../game-api';
import type { GameQuest, RecurringQuest } from '../game-types';
import { QuestCard } from './quest-card';
import { pointsAtStake } from './quest-figures';
import { questsApi, type QuestsApi } from './quests-api';
import { RecurringPanel } from './recurring-panel';
import './quests.css';

type LogTab = 'active' | 'recurring' | 'completed' | 'failed';

interface LogLists {
  active: GameQuest[];
  completed: GameQuest[];
  failed: GameQuest[];
  recurring: RecurringQuest[];
}

const EMPTY_TABS: Record<Exclude<LogTab, 'recurring'>, { icon: string; heading: string; hint: string }> = {
  active: { icon: '⚔️', heading: 'Nenhuma meta ativa.', hint: 'Suas metas vão aparecer aqui.' },
  completed: {
    icon: '🏆',
    heading: 'Nenhuma meta concluída ainda.',
    hint: 'Suas tarefas concluídas aparecem neste registro.',
  },
  failed: { icon: '💀', heading: 'Nenhuma meta não concluída.', hint: 'Mantenha assim.' },
};

export interface QuestLogProps {
  api?: Pick<GameApi, 'getGameQuests' | 'getRecurringQuests'>;
  panelApi?: QuestsApi;
}

const settledList = <T,>(result: PromiseSettledResult<T[]>): T[] => (result.status === 'fulfilled' ? result.value : []);

/**
 * The "Metas" tab: the account's quests by state and the recurring quests.
 * Loads once when shown; each list may fail alone and then shows as empty.
 */
export function QuestLog({ api = gameApi, panelApi = questsApi }: QuestLogProps) {
  const [lists, setLists] = useState<LogLists | null>(null);
  const [tab, setTab] = useState<LogTab>('active');
  const [openKey, setOpenKey] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    // The calls are made inside the settled set, so a throw (no signed-in user) counts as a failed list.
    const call = <T,>(read: () => Promise<T[]>) => Promise.resolve().then(read);
    void Promise.allSettled([
      call(() => api.getGameQuests('ACTIVE')),
      call(() => api.getGameQuests('COMPLETED')),
      call(() => api.getGameQuests('FAILED')),
      call(() => api.getRecurringQuests()),
    ]).then(([active, completed, failed, recurring]) => {
      if (!current) return;
      setLists({
        active: settledList(active),
        completed: settledList(completed),
        failed: settledList(failed),
        recurring: settledList(recurring),
      });
    });
    return () => {
      current = false;
    };
  }, [api]);

  const toggle = useCallback((key: string) => setOpenKey((open) => (open === key ? null : key)), []);

  if (!lists) return <LoadingPanel message="Quorvel consulta o registro de missões da sua conta…" />;

  const tabs: TabItem<LogTab>[] = [
    { id: 'active', label: 'Ativas', badge: lists.active.length },
    { id: 'recurring', label: 'Recorrentes', badge: lists.recurring.length },
    { id: 'completed', label: 'Concluídas', badge: lists.completed.length },
    { id: 'failed', label: 'Falhadas', badge: lists.failed.length },
  ];
  const now = Date.now();

  return (
    <div className="qv-qlog">
      <Tabs<LogTab>
        label="Registro de metas"
        idBase="qv-qlog"
        look="boxed"
        tabs={tabs}
        selected={tab}
        onSelect={setTab}
      >
        {tab === 'recurring' ? (
          <RecurringPanel quests={lists.recurring} api={panelApi} />
        ) : lists[tab].length === 0 ? (
          <EmptyPanel icon={EMPTY_TABS[tab].icon} heading={EMPTY_TABS[tab].heading} hint={EMPTY_TABS[tab].hint} />
        ) : (
          <div className="qv-qlog-grid">
            {lists[tab].map((quest, index) => {
              const key = `${tab}:${String(quest.id ?? index)}`;
              return (
                <QuestCard
                  key={key}
                  quest={quest}
                  toggleKey={key}
                  expanded={openKey === key}
                  now={now}
                  onToggle={toggle}
                />
              );
            })}
          </div>
        )}
      </Tabs>
      <hr className="n-rule" />
      <p className="qv-qlog-footer">
        <span>{`${lists.active.length} ativas`}</span>
        <span>{`${lists.recurring.length} recorrentes`}</span>
        <span>{`${lists.completed.length} concluídas`}</span>
        <span>{`${lists.failed.length} falhadas`}</span>
        <span className="qv-qlog-stake">{`${pointsAtStake(lists.active)} pontos em jogo`}</span>
      </p>
    </div>
  );
}
