import { useRef, type KeyboardEvent } from 'react';

export type TodayTab = 'overview' | 'quests' | 'automations' | 'inventory';

interface TabEntry {
  id: TodayTab;
  label: string;
  badge: number;
}

interface Props {
  selected: TodayTab;
  onSelect: (tab: TodayTab) => void;
  questCount: number;
  shadowCount: number;
}

export const tabId = (tab: TodayTab) => `qv-today-tab-${tab}`;
export const panelId = (tab: TodayTab) => `qv-today-panel-${tab}`;

/** The page's tab bar; arrows move between tabs as in any tab list. */
export function TodayTabs({ selected, onSelect, questCount, shadowCount }: Props) {
  const tabs: TabEntry[] = [
    { id: 'overview', label: 'Visão', badge: 0 },
    { id: 'quests', label: 'Metas', badge: questCount },
    { id: 'automations', label: 'Automações', badge: shadowCount },
    { id: 'inventory', label: 'Inventário', badge: 0 },
  ];
  const list = useRef<HTMLDivElement>(null);

  const onKeyDown = (event: KeyboardEvent) => {
    const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
    const edge = { Home: 0, End: tabs.length - 1 }[event.key];
    if (step === undefined && edge === undefined) return;
    event.preventDefault();
    const current = tabs.findIndex((tab) => tab.id === selected);
    const next = edge ?? (current + (step as number) + tabs.length) % tabs.length;
    const tab = tabs[next] as TabEntry;
    onSelect(tab.id);
    list.current?.querySelector<HTMLElement>(`#${tabId(tab.id)}`)?.focus();
  };

  return (
    <div className="qv-today-tabs" role="tablist" aria-label="Seções do dia" ref={list} onKeyDown={onKeyDown}>
      {tabs.map((tab) => (
        <button
          key={tab.id}
          id={tabId(tab.id)}
          type="button"
          role="tab"
          aria-selected={tab.id === selected}
          aria-controls={panelId(tab.id)}
          tabIndex={tab.id === selected ? 0 : -1}
          className="qv-today-tab"
          onClick={() => onSelect(tab.id)}
        >
          {tab.label}
          {tab.badge > 0 ? <span className="qv-today-tab-badge">{tab.badge}</span> : null}
        </button>
      ))}
    </div>
  );
}
