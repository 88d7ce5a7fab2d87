import { DIFFICULTIES } from './board-types';

interface Props {
  value: number;
  onChange(value: number): void;
  /** The group's accessible name. */
  label: string;
}

/** The seven difficulty buttons; the chosen one is pressed. */
export function DifficultyPicker({ value, onChange, label }: Props) {
  return (
    <div className="qv-difficulties" role="group" aria-label={label}>
      {DIFFICULTIES.map((difficulty) => (
        <button
          key={difficulty}
          type="button"
          className="qv-difficulty"
          aria-pressed={difficulty === value}
          onClick={() => onChange(difficulty)}
        >
          {difficulty}
        </button>
      ))}
    </div>
  );
}
