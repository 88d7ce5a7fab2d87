import { useId, useMemo, useRef, useState } from 'react';
import type { BoardLabel } from './board-types';
import { labelOptions, optionText } from './label-options';

interface Props {
  boardLabels: readonly BoardLabel[];
  cardLabels: readonly BoardLabel[];
  /** Adds the label; false when adding failed (the text stays). */
  onSelect(name: string): Promise<boolean>;
  onRefresh(): void;
  busy: boolean;
}

/** A combobox over the board's labels that can also create one by name. */
export function LabelPicker({ boardLabels, cardLabels, onSelect, onRefresh, busy }: Props) {
  const [text, setText] = useState('');
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const listId = useId();
  const root = useRef<HTMLDivElement>(null);
  const options = useMemo(() => labelOptions(boardLabels, cardLabels, text), [boardLabels, cardLabels, text]);
  const active = Math.min(highlight, Math.max(0, options.length - 1));

  const choose = async (name: string) => {
    if (busy) return;
    const added = await onSelect(name);
    if (added === false) return;
    setText('');
    setOpen(false);
    setHighlight(0);
  };

  return (
    <div
      className="qv-label-picker"
      ref={root}
      onBlur={(event) => {
        if (!root.current?.contains(event.relatedTarget as Node | null)) setOpen(false);
      }}
    >
      <input
        className="n-input qv-label-input"
        role="combobox"
        aria-label="Buscar ou criar etiqueta"
        aria-expanded={open}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={open && options.length > 0 ? `${listId}-${active}` : undefined}
        placeholder="Nova etiqueta…"
        value={text}
        onFocus={() => {
          setOpen(true);
          onRefresh();
        }}
        onChange={(event) => {
          setText(event.target.value);
          setOpen(true);
          setHighlight(0);
        }}
        onKeyDown={(event) => {
          // Keys typed while an input method composes text belong to it (WebKit marks them 229).
          if (event.nativeEvent.isComposing || event.keyCode === 229) return;
          if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
            event.preventDefault();
            setOpen(true);
            const step = event.key === 'ArrowDown' ? 1 : -1;
            setHighlight(Math.min(Math.max(0, active + step), Math.max(0, options.length - 1)));
          } else if (event.key === 'Escape') {
            if (open) {
              // Closing the list is all Escape does here; the editor stays open.
              event.stopPropagation();
              event.nativeEvent.stopImmediatePropagation();
              setOpen(false);
            }
          } else if (event.key === 'Enter') {
            event.preventDefault();
            const option = options[active];
            if (open && option) void choose(option.name);
          }
        }}
      />
      {open ? (
        <ul className="qv-label-list" id={listId} role="listbox" aria-label="Etiquetas disponíveis">
          {options.length === 0 ? (
            <li className="qv-label-none" role="presentation">
              Nenhuma etiqueta disponível.
            </li>
          ) : (
            options.map((option, index) => (
              <li
                key={`${option.kind}:${option.name}`}
                id={`${listId}-${index}`}
                role="option"
                aria-selected={index === active}
                className="qv-label-option"
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => void choose(option.name)}
              >
                {optionText(option)}
              </li>
            ))
          )}
        </ul>
      ) : null}
    </div>
  );
}
