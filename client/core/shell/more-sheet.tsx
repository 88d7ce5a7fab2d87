import { useEffect, useRef, type RefObject } from 'react';
import { LogOut } from 'lucide-react';
import { NATIVE_BACK } from '../base/events';
import { useFloatingBar } from '../services';
import { preloadOnIntent } from './lazy-page';
import type { PageEntry, PageId } from './page-list';

interface Props {
  entries: PageEntry[];
  current: PageId;
  /** The button that opens and closes the sheet; clicks on it are not "outside". */
  toggle: RefObject<HTMLElement | null>;
  onChoose: (page: PageId) => void;
  onSignOut: () => void;
  onClose: () => void;
}

/** The "Mais" sheet: closes on Escape, on `native:back`, on a click outside it and after a choice. */
export function MoreSheet({ entries, current, toggle, onChoose, onSignOut, onClose }: Props) {
  const sheet = useRef<HTMLDivElement>(null);
  // Toasts move above the open sheet instead of lying on its buttons.
  useFloatingBar(sheet);

  useEffect(() => {
    sheet.current?.querySelector('button')?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      onClose();
      toggle.current?.focus();
    };
    const onBack = (event: Event) => {
      if (event.defaultPrevented) return;
      event.preventDefault();
      onClose();
    };
    const onPointer = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (!target || sheet.current?.contains(target) || toggle.current?.contains(target)) return;
      onClose();
    };
    document.addEventListener('keydown', onKey);
    window.addEventListener(NATIVE_BACK, onBack);
    document.addEventListener('click', onPointer, true);
    return () => {
      document.removeEventListener('keydown', onKey);
      window.removeEventListener(NATIVE_BACK, onBack);
      document.removeEventListener('click', onPointer, true);
    };
  }, [onClose, toggle]);

  return (
    <>
      <div className="qv-sheet-backdrop" aria-hidden="true" />
      <div ref={sheet} className="qv-sheet" role="dialog" aria-label="Mais">
        <div className="qv-sheet-grid">
          {entries.map(({ id: page, title: label, icon: Icon, component }) => (
            <button
              key={page}
              type="button"
              className="qv-sheet-item"
              aria-current={page === current ? 'page' : undefined}
              {...preloadOnIntent(component)}
              onClick={() => onChoose(page)}
            >
              <Icon aria-hidden="true" size={20} />
              <span>{label}</span>
            </button>
          ))}
          <button type="button" className="qv-sheet-item" onClick={onSignOut}>
            <LogOut aria-hidden="true" size={20} />
            <span>Sair</span>
          </button>
        </div>
      </div>
    </>
  );
}
