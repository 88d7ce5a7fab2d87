import { X } from 'lucide-react';
import { memo, useEffect, useRef, useState, type FocusEvent } from 'react';
import { TOAST_LANE, useReservedHeight } from './reserved-height';
import type { ToastNotice } from './toast-list';
import './toast.css';

interface Props {
  notices: readonly ToastNotice[];
  ms: number;
  onClose: (id: number) => void;
}

/**
 * The toasts, newest at the bottom, in a lane across the bottom of the window
 * above the bottom navigation and any floating bar. The main column leaves
 * room for the lane at its end (`--toast-lane`), so a toast never sits on a
 * control the page can scroll out from under it.
 */
export function ToastStack({ notices, ms, onClose }: Props) {
  const listRef = useRef<HTMLUListElement>(null);
  useReservedHeight(listRef, TOAST_LANE);
  // The live region stays in the page so that screen readers announce each new toast.
  return (
    <div className="qv-toast-region" role="status" aria-live="polite">
      <ul className="qv-toast-list" ref={listRef} aria-label="Avisos">
        {notices.map((notice) => (
          <ToastCard key={notice.id} notice={notice} ms={ms} onClose={onClose} />
        ))}
      </ul>
    </div>
  );
}

/** One toast with its own timer, held while the pointer is on it or the focus in it. */
const ToastCard = memo(function ToastCard({
  notice,
  ms,
  onClose,
}: {
  notice: ToastNotice;
  ms: number;
  onClose: (id: number) => void;
}) {
  const [pointed, setPointed] = useState(false);
  const [focused, setFocused] = useState(false);
  const held = pointed || focused;
  const { id } = notice;

  useEffect(() => {
    if (held) return undefined;
    const timer = setTimeout(() => onClose(id), ms);
    return () => clearTimeout(timer);
  }, [held, ms, id, onClose]);

  const leaveFocus = (event: FocusEvent<HTMLLIElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget)) setFocused(false);
  };

  return (
    <li
      className="qv-toast"
      onPointerEnter={() => setPointed(true)}
      onPointerLeave={() => setPointed(false)}
      onFocus={() => setFocused(true)}
      onBlur={leaveFocus}
    >
      <div className="qv-toast-text">
        <p className="n-kicker">QUORVEL</p>
        <p>{notice.text}</p>
      </div>
      <button type="button" className="qv-toast-close" aria-label="Fechar aviso" onClick={() => onClose(id)}>
        <X size={16} aria-hidden="true" />
      </button>
    </li>
  );
});
