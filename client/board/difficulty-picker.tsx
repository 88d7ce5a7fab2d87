import { SegmentedControl } from '../core/ui';
import { DIFFICULTIES } from './board-types';

interface Props {
  value: number;
  onChange(value: number): void;
  /** The group's accessible name. */
  label: string;
}

const SEGMENTS = DIFFICULTIES.map((difficulty) => ({ value: difficulty, label: difficulty }));

/** The seven difficulty buttons; the chosen one is pressed. */
export function DifficultyPicker({ value, onChange, label }: Props) {
  return <SegmentedControl label={label} segments={SEGMENTS} value={value} onChange={onChange} />;
}
