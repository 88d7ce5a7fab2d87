import { X } from 'lucide-react';
import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
  type RefObject,
} from 'react';
import { createPortal } from 'react-dom';
import { IconButton } from './icon-button';
import { closeLayer, isTopLayer, openLayer, tabbables } from './modal-layers';
import './ui.css';

/** How a modal was asked to close: its "Fechar" button, a click on the backdrop, or Escape. */
export type CloseReason = 'button' | 'outside' | 'escape';

export type ModalSize = 'small' | 'medium' | 'large' | 'wide';

export interface ModalProps {
  /** A heading the frame draws; without it, `labelledBy` names the dialog. */
  title?: ReactNode;
  labelledBy?: string;
  describedBy?: string;
  role?: 'dialog' | 'alertdialog';
  onClose(reason: CloseReason): void;
  /** While a request runs: Escape and the backdrop do nothing and "Fechar" is disabled. */
  busy?: boolean;
  /** The frame's widest: small 24rem, medium 28rem, large 36rem, wide 40rem. */
  size?: ModalSize;
  className?: string;
  /** What takes the focus on opening; else the first control after "Fechar", else "Fechar". */
  initialFocus?: RefObject<HTMLElement | null>;
  onKeyDown?: (event: ReactKeyboardEvent<HTMLDivElement>) => void;
  /** Below 800 px, a sheet along the bottom of the window instead of a centred box. */
  sheet?: boolean;
  children: ReactNode;
}

/**
 * The one frame for every overlay. It opens in a layer of its own beside the
 * app root and makes the rest of the page inert; focus moves in, Tab and
 * Shift+Tab stay inside, and on closing the focus goes back to what had it.
 * With modals over modals only the top one traps focus and answers Escape.
 */
export function Modal({
  title,
  labelledBy,
  describedBy,
  role = 'dialog',
  onClose,
  busy = false,
  size = 'small',
  className,
  initialFocus,
  onKeyDown,
  sheet = false,
  children,
}: ModalProps) {
  const [layer] = useState(() => {
    const element = document.createElement('div');
    element.className = 'qv-modal-layer';
    return element;
  });
  const frame = useRef<HTMLDivElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  const latest = useRef({ onClose, busy });
  latest.current = { onClose, busy };

  useLayoutEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    document.body.appendChild(layer);
    openLayer(layer);
    const inside = frame.current ? tabbables(frame.current).filter((element) => element !== closeButton.current) : [];
    (initialFocus?.current ?? inside[0] ?? closeButton.current ?? frame.current)?.focus();
    return () => {
      closeLayer(layer);
      layer.remove();
      if (before?.isConnected) before.focus();
    };
    // The layer lives as long as the component; what to focus is read on opening only.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [layer]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isTopLayer(layer) || event.defaultPrevented) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        if (!latest.current.busy) latest.current.onClose('escape');
      } else if (event.key === 'Tab' && frame.current) {
        keepTabInside(event, frame.current);
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [layer]);

  const backdropClasses = ['qv-modal-backdrop'];
  if (sheet) backdropClasses.push('qv-modal-sheet');
  const frameClasses = ['qv-modal', `qv-modal-${size}`];
  if (className) frameClasses.push(className);

  return createPortal(
    <div
      className={backdropClasses.join(' ')}
      onClick={(event) => {
        if (event.target === event.currentTarget && !busy) onClose('outside');
      }}
    >
      <div
        ref={frame}
        className={frameClasses.join(' ')}
        role={role}
        aria-modal="true"
        aria-labelledby={title !== undefined ? titleId : labelledBy}
        aria-describedby={describedBy}
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        <IconButton
          ref={closeButton}
          className="qv-modal-close"
          label="Fechar"
          disabled={busy}
          onClick={() => onClose('button')}
        >
          <X aria-hidden="true" size={16} />
        </IconButton>
        {title !== undefined ? (
          <h2 className="qv-modal-title" id={titleId}>
            {title}
          </h2>
        ) : null}
        {children}
      </div>
    </div>,
    layer,
  );
}

/** The same frame as a bottom sheet on narrow windows. */
export function Sheet(props: Omit<ModalProps, 'sheet'>) {
  return <Modal {...props} sheet />;
}

/** Tab from the last stop goes to the first, Shift+Tab from the first to the last; focus outside comes back in. */
function keepTabInside(event: KeyboardEvent, frame: HTMLElement) {
  const stops = tabbables(frame);
  const first = stops[0];
  const last = stops[stops.length - 1];
  const active = document.activeElement;
  if (!first || !last) {
    event.preventDefault();
    frame.focus();
    return;
  }
  const outside = !(active instanceof Node) || !frame.contains(active) || active === frame;
  if (event.shiftKey && (outside || active === first)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (outside || active === last)) {
    event.preventDefault();
    first.focus();
  }
}
