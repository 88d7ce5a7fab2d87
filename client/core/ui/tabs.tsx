import { useId, useRef, type KeyboardEvent, type ReactNode } from 'react';
import './ui.css';

export interface TabItem<T extends string> {
  id: T;
  label: ReactNode;
  /** Drawn after the label when above zero. */
  badge?: number;
}

export interface TabsProps<T extends string> {
  /** The tab list's name. */
  label: string;
  tabs: readonly TabItem<T>[];
  selected: T;
  onSelect(id: T): void;
  /** Prefix of the tabs' and panel's ids, when other code refers to them; a generated one otherwise. */
  idBase?: string;
  /** "line": underlined tabs over a rule; "boxed": bordered buttons that share the row. */
  look?: 'line' | 'boxed';
  className?: string;
  panelClassName?: string;
  /** The selected tab's panel. */
  children: ReactNode;
}

const STEPS: Record<string, number> = { ArrowRight: 1, ArrowLeft: -1 };

/**
 * A tab list and its panel. One tab is in the Tab order (the selected one);
 * Left and Right move to the next tab and select it, Home and End to the first and last.
 */
export function Tabs<T extends string>({
  label,
  tabs,
  selected,
  onSelect,
  idBase,
  look = 'line',
  className,
  panelClassName,
  children,
}: TabsProps<T>) {
  const ownId = useId();
  const base = idBase ?? ownId;
  const buttons = useRef(new Map<T, HTMLButtonElement>());
  const tabId = (id: T) => `${base}-tab-${id}`;
  const panelId = `${base}-panel`;

  const onKeyDown = (event: KeyboardEvent) => {
    const current = tabs.findIndex((tab) => tab.id === selected);
    const step = STEPS[event.key];
    const next =
      event.key === 'Home'
        ? 0
        : event.key === 'End'
          ? tabs.length - 1
          : step !== undefined
            ? (current + step + tabs.length) % tabs.length
            : -1;
    const tab = tabs[next];
    if (!tab) return;
    event.preventDefault();
    onSelect(tab.id);
    buttons.current.get(tab.id)?.focus();
  };

  const listClasses = ['qv-tabs', `qv-tabs-${look}`];
  if (className) listClasses.push(className);

  return (
    <>
      <div className={listClasses.join(' ')} role="tablist" aria-label={label} onKeyDown={onKeyDown}>
        {tabs.map((tab) => (
          <button
            key={tab.id}
            ref={(element) => {
              if (element) buttons.current.set(tab.id, element);
              else buttons.current.delete(tab.id);
            }}
            id={tabId(tab.id)}
            type="button"
            role="tab"
            className="qv-tab"
            aria-selected={tab.id === selected}
            aria-controls={panelId}
            tabIndex={tab.id === selected ? 0 : -1}
            onClick={() => onSelect(tab.id)}
          >
            {tab.label}
            {tab.badge !== undefined && tab.badge > 0 ? <span className="qv-tab-badge">{tab.badge}</span> : null}
          </button>
        ))}
      </div>
      <div className={panelClassName} role="tabpanel" id={panelId} aria-labelledby={tabId(selected)}>
        {children}
      </div>
    </>
  );
}
