import { X } from 'lucide-react';
import { useId, useRef, useState } from 'react';
import { RichReply } from '../assistant';
import { errorMessage } from '../core/base';
import type { DialogOptions } from '../core/services';
import { Button, DateField, IconButton, Modal, type CloseReason } from '../core/ui';
import { boardApi, type BoardApi } from './board-api';
import {
  buildPatch,
  cardFields,
  fieldsChanged,
  isEmptyPatch,
  loggedTime,
  titleRows,
  type CardFields,
} from './board-figures';
import { DONE, type BoardCard, type BoardLabel } from './board-types';
import { DifficultyPicker } from './difficulty-picker';
import { LabelPicker } from './label-picker';

/** How the editor was closed: "Fechar" and a click outside reload the board, Escape only closes. */
export type { CloseReason };

export interface CardModalProps {
  card: BoardCard;
  boardLabels: readonly BoardLabel[];
  onClose(reason: CloseReason): void;
  /** Saved (or nothing to save): the page closes the editor and reloads. */
  onSaved(): void;
  /** A label was added: the page reloads the board and its labels. */
  onLabelsChanged(): void;
  onRefreshLabels(): void;
  onArchive(card: BoardCard): void;
  /** Absent outside the focus session controller; the button is then hidden. */
  onStartHunt?: (card: BoardCard) => void;
  onComplete(card: BoardCard): void;
  alert(message: string): void;
  /** Asks through the page's dialog service; true when confirmed. */
  confirm(message: string, options: DialogOptions): Promise<boolean>;
  api?: BoardApi;
}

export const DISCARD_QUESTION = 'Descartar alterações?';

/** The card editor: a modal with its own copy of the fields; only labels are sent before "Salvar". */
export function CardModal({
  card,
  boardLabels,
  onClose,
  onSaved,
  onLabelsChanged,
  onRefreshLabels,
  onArchive,
  onStartHunt,
  onComplete,
  alert,
  confirm,
  api = boardApi,
}: CardModalProps) {
  const [initial] = useState<CardFields>(() => cardFields(card));
  const [fields, setFields] = useState<CardFields>(initial);
  const [labels, setLabels] = useState<BoardLabel[]>(card.labels);
  const [preview, setPreview] = useState(() => (card.desc ?? '') !== '');
  const [saving, setSaving] = useState(false);
  const [labelBusy, setLabelBusy] = useState(false);
  const adding = useRef(new Set<string>());
  const titleId = useId();
  // A close with unsaved changes asks first; "Continuar editando" keeps them.
  const asking = useRef(false);
  const requestClose = (reason: CloseReason) => {
    if (!fieldsChanged(initial, fields)) return onClose(reason);
    if (asking.current) return;
    asking.current = true;
    void confirm(DISCARD_QUESTION, {
      title: 'Alterações não salvas',
      confirmLabel: 'Descartar',
      cancelLabel: 'Continuar editando',
      destructive: true,
    }).then((discard) => {
      asking.current = false;
      if (discard) onClose(reason);
    });
  };
  const set = <K extends keyof CardFields>(key: K, value: CardFields[K]) =>
    setFields((current) => ({ ...current, [key]: value }));

  const save = async () => {
    if (saving) return;
    const patch = buildPatch(card, fields);
    if (!isEmptyPatch(patch)) {
      setSaving(true);
      try {
        await api.updateBoardCard(card.id, patch);
      } catch (thrown) {
        setSaving(false);
        alert(`Falha ao salvar: ${errorMessage(thrown)}`);
        return;
      }
    }
    onSaved();
  };

  const addLabel = async (name: string): Promise<boolean> => {
    const trimmed = name.trim();
    if (trimmed === '' || adding.current.has(trimmed)) return false;
    adding.current.add(trimmed);
    setLabelBusy(true);
    try {
      const labelId = await api.addCardLabel(card.id, trimmed);
      if (labelId !== null) {
        const known = boardLabels.find((label) => label.id === labelId) ?? { id: labelId, name: trimmed, color: null };
        setLabels((current) => (current.some((label) => label.id === labelId) ? current : [...current, known]));
      }
      onLabelsChanged();
      return true;
    } catch (thrown) {
      alert(`Falha ao adicionar etiqueta: ${errorMessage(thrown)}`);
      return false;
    } finally {
      adding.current.delete(trimmed);
      setLabelBusy(false);
    }
  };

  const removeLabel = async (label: BoardLabel) => {
    try {
      await api.removeCardLabel(card.id, label.id);
      setLabels((current) => current.filter((other) => other.id !== label.id));
    } catch (thrown) {
      alert(`Falha ao remover label: ${errorMessage(thrown)}`);
    }
  };

  const minutes = card.minutes ?? 0;
  const desc = fields.desc;

  return (
    <Modal labelledBy={titleId} onClose={requestClose} size="wide" className="qv-card-modal">
      <header className="qv-card-modal-head">
        <p className="n-kicker" id={titleId}>
          {`[ TAREFA · ${card.list.toUpperCase()} ]`}
        </p>
      </header>

      <label className="qv-card-modal-field">
        <span className="qv-card-modal-caption">Título</span>
        <textarea
          className="n-input qv-card-modal-title"
          rows={titleRows(fields.title)}
          value={fields.title}
          onChange={(event) => set('title', event.target.value.replace(/[\r\n]+/g, ' '))}
        />
      </label>

      <div className="qv-card-modal-field">
        <span className="qv-card-modal-caption">Dificuldade (energia)</span>
        <DifficultyPicker
          value={fields.difficulty}
          onChange={(value) => set('difficulty', value)}
          label="Dificuldade (energia)"
        />
      </div>

      <div className="qv-card-modal-field">
        <label className="qv-card-modal-caption" htmlFor={`${titleId}-due`}>
          Deadline
        </label>
        <div className="qv-card-modal-due">
          <DateField id={`${titleId}-due`} value={fields.dueDate} onChange={(value) => set('dueDate', value)} />
          {fields.dueDate !== '' ? (
            <Button variant="ghost" small onClick={() => set('dueDate', '')}>
              limpar
            </Button>
          ) : null}
          <span className="qv-card-modal-note">23:59 BRT</span>
        </div>
      </div>

      <div className="qv-card-modal-field">
        <span className="qv-card-modal-caption">Etiquetas</span>
        <div className="qv-card-modal-labels">
          {labels.length === 0 ? <span className="qv-card-modal-note">nenhuma</span> : null}
          {labels.map((label) => (
            <span key={label.id} className="n-chip qv-card-label">
              {label.name}
              <IconButton
                className="qv-chip-remove"
                label={`Remover label ${label.name}`}
                onClick={() => void removeLabel(label)}
              >
                <X size={11} aria-hidden="true" />
              </IconButton>
            </span>
          ))}
        </div>
        <LabelPicker
          boardLabels={boardLabels}
          cardLabels={labels}
          onSelect={addLabel}
          onRefresh={onRefreshLabels}
          busy={labelBusy}
        />
      </div>

      <div className="qv-card-modal-field">
        <div className="qv-card-modal-row">
          <label className="qv-card-modal-caption" htmlFor={`${titleId}-desc`}>
            Descrição
          </label>
          {desc !== '' ? (
            <Button variant="ghost" small onClick={() => setPreview((shown) => !shown)}>
              {preview ? 'Editar' : 'Visualizar'}
            </Button>
          ) : null}
        </div>
        {preview && desc !== '' ? (
          <div className="qv-card-modal-preview">
            <RichReply content={desc} />
          </div>
        ) : (
          <textarea
            id={`${titleId}-desc`}
            className="n-input qv-card-modal-desc"
            rows={10}
            value={desc}
            onChange={(event) => set('desc', event.target.value)}
          />
        )}
      </div>

      {minutes > 0 ? (
        <p className="qv-card-modal-note">{`Tempo investido: ${loggedTime(minutes)} (preservado ao salvar)`}</p>
      ) : null}

      <footer className="qv-card-modal-actions">
        <Button variant="danger" onClick={() => onArchive(card)}>
          Arquivar
        </Button>
        <span className="qv-card-modal-spacer" />
        {card.list !== DONE && onStartHunt ? (
          <Button variant="outline" onClick={() => onStartHunt(card)}>
            Sessão de foco
          </Button>
        ) : null}
        {card.list !== DONE ? (
          <Button variant="outline" title="Mover para Done: dispara as recompensas" onClick={() => onComplete(card)}>
            Concluir
          </Button>
        ) : null}
        <Button variant="primary" busy={saving} onClick={() => void save()}>
          Salvar
        </Button>
      </footer>
    </Modal>
  );
}
