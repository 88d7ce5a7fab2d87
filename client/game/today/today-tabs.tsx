import type { ReactNode } from 'react';
import { Tabs } from '../../core/ui';

export type TodayTab = 'overview' | 'quests' | 'automations' | 'inventory';

interface Props {
  selected: TodayTab;
  onSelect: (tab: TodayTab) => void;
  questCount: number;
  shadowCount: number;
  /** The selected tab's content. */
  children: ReactNode;
}

/** The page's four tabs and the panel of the selected one. */
export function TodayTabs({ selected, onSelect, questCount, shadowCount, children }: Props) {
  return (
    <Tabs<TodayTab>
      label="Seções do dia"
      idBase="qv-today"
      tabs={[
        { id: 'overview', label: 'Visão' },
        { id: 'quests', label: 'Metas', badge: questCount },
        { id: 'automations', label: 'Automações', badge: shadowCount },
        { id: 'inventory', label: 'Inventário' },
      ]}
      selected={selected}
      onSelect={onSelect}
      panelClassName="qv-today-panel"
    >
      {children}
    </Tabs>
  );
}
