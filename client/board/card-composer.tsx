import { Plus } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { costLine } from './board-figures';
import { DEFAULT_DIFFICULTY } from './board-types';
import { DifficultyPicker } from './difficulty-picker';

interface Props {
  column: string;
  energy: number | null;
  /** True when the card was created. */
  onCreate(column: string, title: string, difficulty: number): Promise<boolean>;
}

/** "Card · custa energia", opening a title field, the difficulties and the energy cost. */
export function CardComposer({ column, energy, onCreate }: Props) {
  const [open, setOpen] = useState(false);
  const [title, setTitle] = useState('');
  const [difficulty, setDifficulty] = useState(DEFAULT_DIFFICULTY);
  const [creating, setCreating] = useState(false);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (open) field.current?.focus();
  }, [open]);

  if (!open) {
    return (
      <button type="button" className="qv-composer-open" onClick={() => setOpen(true)}>
        <Plus size={14} aria-hidden="true" />
        <span>Card</span>
        <span className="qv-composer-note">· custa energia</span>
      </button>
    );
  }

  const cost = costLine(difficulty, energy);
  const blank = title.trim() === '';
  const create = async () => {
    if (blank || creating) return;
    setCreating(true);
    const created = await onCreate(column, title, difficulty);
    setCreating(false);
    if (created) {
      setTitle('');
      setOpen(false);
    }
  };

  return (
    <div className="qv-composer">
      <input
        ref={field}
        className="n-input"
        aria-label={`Título da nova tarefa em ${column}`}
        placeholder="Título da tarefa…"
        value={title}
        onChange={(event) => setTitle(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
            event.preventDefault();
            void create();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            setOpen(false);
          }
        }}
      />
      <DifficultyPicker value={difficulty} onChange={setDifficulty} label="Dificuldade" />
      <div className="qv-composer-foot">
        <span className={cost.short ? 'qv-composer-cost qv-composer-cost-short' : 'qv-composer-cost'}>{cost.text}</span>
        <button type="button" className="n-btn n-btn-ghost qv-composer-btn" onClick={() => setOpen(false)}>
          Esc
        </button>
        <button
          type="button"
          className="n-btn n-btn-primary qv-composer-btn"
          disabled={blank || creating}
          onClick={() => void create()}
        >
          {creating ? <span className="n-spinner qv-board-spinner" aria-hidden="true" /> : null}
          Criar
        </button>
      </div>
    </div>
  );
}
