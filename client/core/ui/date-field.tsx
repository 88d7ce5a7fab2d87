// A date field that reads dd/mm/aaaa with a Portuguese calendar whatever the
// desktop's locale (the engine's own date input follows the desktop). Values go
// in and out as "YYYY-MM-DD" or "", so callers keep their data format. Every
// date here is a local calendar day built from its parts: never parsed from an
// ISO text, which the engine would read as UTC midnight.
import { Calendar, ChevronLeft, ChevronRight } from 'lucide-react';
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { localDateKey, twoDigits } from '../base';
import { IconButton } from './icon-button';
import './date-field.css';

// ---- Text and calendar rules (no React) ----

export const MONTHS = [
  'janeiro',
  'fevereiro',
  'março',
  'abril',
  'maio',
  'junho',
  'julho',
  'agosto',
  'setembro',
  'outubro',
  'novembro',
  'dezembro',
] as const;
export const WEEKDAYS = ['dom', 'seg', 'ter', 'qua', 'qui', 'sex', 'sáb'] as const;
const WEEKDAY_NAMES = [
  'domingo',
  'segunda-feira',
  'terça-feira',
  'quarta-feira',
  'quinta-feira',
  'sexta-feira',
  'sábado',
];

export const INVALID_DATE = 'Data inválida';
export const INCOMPLETE_DATE = 'Data incompleta: use dd/mm/aaaa';
const FIRST_YEAR = 1900;
const LAST_YEAR = 2999;

/** A local calendar day; `month` is 1 to 12. */
export interface Day {
  year: number;
  month: number;
  day: number;
}

export const daysInMonth = (year: number, month: number): number => new Date(year, month, 0).getDate();

const isValidDay = ({ year, month, day }: Day): boolean =>
  year >= FIRST_YEAR && year <= LAST_YEAR && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);

export const dayToIso = ({ year, month, day }: Day): string => `${year}-${twoDigits(month)}-${twoDigits(day)}`;

/** "2027-01-05" → the day; anything else → null. */
export function isoToDay(iso: string): Day | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
  if (!match) return null;
  const day = { year: Number(match[1]), month: Number(match[2]), day: Number(match[3]) };
  return isValidDay(day) ? day : null;
}

/** "2027-01-05" → "05/01/2027"; "" or a non-date → "". */
export function isoToText(iso: string): string {
  const day = isoToDay(iso);
  return day ? `${twoDigits(day.day)}/${twoDigits(day.month)}/${day.year}` : '';
}

/**
 * What the field shows for what was typed or pasted: digits grouped as
 * dd/mm/aaaa. A whole date pasted with other separators ("5/1/2027",
 * "05.01.2027") or as "2027-01-05" is taken as that date.
 */
export function formatTyped(raw: string): string {
  const text = raw.trim();
  const iso = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (iso) return `${iso[3]}/${iso[2]}/${iso[1]}`;
  const separated = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(text);
  if (separated)
    return `${(separated[1] ?? '').padStart(2, '0')}/${(separated[2] ?? '').padStart(2, '0')}/${separated[3]}`;
  const digits = text.replace(/\D/g, '').slice(0, 8);
  return [digits.slice(0, 2), digits.slice(2, 4), digits.slice(4)].filter((part) => part !== '').join('/');
}

export type DateReading =
  | { kind: 'empty' }
  /** Still being typed, nothing wrong so far. */
  | { kind: 'partial' }
  | { kind: 'invalid' }
  | { kind: 'date'; iso: string };

/** The field's text read as a date. A day above 31 or a month above 12 is wrong before the year is typed. */
export function readDate(text: string): DateReading {
  const trimmed = text.trim();
  if (trimmed === '') return { kind: 'empty' };
  const whole = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(trimmed);
  if (whole) {
    const day = { year: Number(whole[3]), month: Number(whole[2]), day: Number(whole[1]) };
    return isValidDay(day) ? { kind: 'date', iso: dayToIso(day) } : { kind: 'invalid' };
  }
  const partial = /^(\d{1,2})(?:\/(\d{0,2})(?:\/(\d{0,4}))?)?$/.exec(trimmed);
  if (!partial) return { kind: 'invalid' };
  const [, dayText = '', monthText = ''] = partial;
  if (dayText.length === 2 && (Number(dayText) < 1 || Number(dayText) > 31)) return { kind: 'invalid' };
  if (monthText.length === 2 && (Number(monthText) < 1 || Number(monthText) > 12)) return { kind: 'invalid' };
  return { kind: 'partial' };
}

/** "5 de janeiro de 2027". */
export const spokenDay = ({ year, month, day }: Day): string => `${day} de ${MONTHS[month - 1]} de ${year}`;

/** The day `count` days after `from` (before, when negative), on the local calendar. */
export function addDays(from: Day, count: number): Day {
  const at = new Date(from.year, from.month - 1, from.day + count);
  return { year: at.getFullYear(), month: at.getMonth() + 1, day: at.getDate() };
}

/** The same day of the month `count` months on, clamped to that month's length (31/01 + 1 → 28/02 or 29/02). */
export function addMonths(from: Day, count: number): Day {
  const index = from.year * 12 + (from.month - 1) + count;
  const year = Math.floor(index / 12);
  const month = (index % 12) + 1;
  return { year, month, day: Math.min(from.day, daysInMonth(year, month)) };
}

/** A month as weeks from Sunday to Saturday; days outside the month are null. */
export function monthWeeks(year: number, month: number): (Day | null)[][] {
  const lead = new Date(year, month - 1, 1).getDay();
  const cells: (Day | null)[] = Array.from({ length: lead }, () => null);
  for (let day = 1; day <= daysInMonth(year, month); day += 1) cells.push({ year, month, day });
  while (cells.length % 7 !== 0) cells.push(null);
  const weeks: (Day | null)[][] = [];
  for (let start = 0; start < cells.length; start += 7) weeks.push(cells.slice(start, start + 7));
  return weeks;
}

const sameDay = (a: Day | null, b: Day | null): boolean =>
  a !== null && b !== null && a.year === b.year && a.month === b.month && a.day === b.day;

// ---- The field ----

export interface DateFieldProps {
  /** "YYYY-MM-DD" or "". */
  value: string;
  /** Called with a whole valid date as "YYYY-MM-DD", or "" when the field is emptied; never with a half-typed one. */
  onChange(value: string): void;
  /** The field's id, for a `<label htmlFor>` the caller draws. */
  id?: string;
  /** The field's name when no visible label names it. */
  label?: string;
  disabled?: boolean;
  /** Open the calendar above the field (a bar at the bottom of the window). */
  above?: boolean;
  className?: string;
  /** Today as "YYYY-MM-DD"; the device's local day unless a test gives one. */
  today?: string;
}

/** A text field for dd/mm/aaaa with a month grid beside it. */
export function DateField({
  value,
  onChange,
  id,
  label,
  disabled = false,
  above = false,
  className,
  today,
}: DateFieldProps) {
  const ownId = useId();
  const fieldId = id ?? `${ownId}-field`;
  const errorId = `${ownId}-error`;
  const [text, setText] = useState(() => isoToText(value));
  const [error, setError] = useState<string | null>(null);
  const [open, setOpen] = useState(false);
  const sent = useRef(value);
  const root = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);

  // A value set from outside ("limpar", a reload) replaces what is shown.
  useEffect(() => {
    if (value === sent.current) return;
    sent.current = value;
    setText(isoToText(value));
    setError(null);
  }, [value]);

  const send = (next: string) => {
    if (next === sent.current) return;
    sent.current = next;
    onChange(next);
  };

  const take = (raw: string) => {
    const shown = formatTyped(raw);
    setText(shown);
    const reading = readDate(shown);
    if (reading.kind === 'invalid') return setError(INVALID_DATE);
    setError(null);
    if (reading.kind === 'date') send(reading.iso);
    else if (reading.kind === 'empty') send('');
  };

  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) input.current?.focus();
  };

  const pick = (day: Day) => {
    const iso = dayToIso(day);
    setText(isoToText(iso));
    setError(null);
    send(iso);
    close(true);
  };

  // A press outside the field and its calendar closes the calendar.
  useEffect(() => {
    if (!open) return;
    const onPress = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', onPress, true);
    return () => document.removeEventListener('pointerdown', onPress, true);
  }, [open]);

  const classes = ['qv-date-field'];
  if (className) classes.push(className);
  if (error) classes.push('qv-date-field-wrong');

  return (
    <div className={classes.join(' ')} ref={root}>
      <div className="qv-date-field-row">
        <input
          ref={input}
          id={fieldId}
          type="text"
          inputMode="numeric"
          autoComplete="off"
          className="n-input qv-date-field-input"
          placeholder="dd/mm/aaaa"
          aria-label={label}
          aria-invalid={error !== null}
          aria-describedby={error ? errorId : undefined}
          maxLength={10}
          value={text}
          disabled={disabled}
          onChange={(event) => take(event.target.value)}
          onPaste={(event) => {
            event.preventDefault();
            take(event.clipboardData.getData('text'));
          }}
          onBlur={() => {
            if (readDate(text).kind === 'partial') setError(INCOMPLETE_DATE);
          }}
        />
        <IconButton
          className="qv-date-field-button"
          label="Abrir calendário"
          aria-expanded={open}
          aria-haspopup="dialog"
          disabled={disabled}
          onClick={() => setOpen((shown) => !shown)}
        >
          <Calendar size={15} aria-hidden="true" />
        </IconButton>
      </div>
      {error ? (
        <span className="qv-date-field-error" id={errorId} role="alert">
          {error}
        </span>
      ) : null}
      {open ? (
        <MonthGrid
          selected={isoToDay(value)}
          today={isoToDay(today ?? localDateKey()) ?? { year: 2000, month: 1, day: 1 }}
          above={above}
          onPick={pick}
          onClose={() => close(true)}
        />
      ) : null}
    </div>
  );
}

interface MonthGridProps {
  selected: Day | null;
  today: Day;
  above: boolean;
  onPick(day: Day): void;
  onClose(): void;
}

/** The calendar: one month as a grid of day buttons; arrows move the day, Enter picks, Escape closes. */
function MonthGrid({ selected, today, above, onPick, onClose }: MonthGridProps) {
  const [active, setActive] = useState<Day>(selected ?? today);
  const titleId = useId();
  const grid = useRef<HTMLTableElement>(null);
  // The active day takes the focus on opening and after each key in the grid; the month buttons keep theirs.
  const focusDay = useRef(true);

  useEffect(() => {
    if (!focusDay.current) return;
    focusDay.current = false;
    grid.current?.querySelector<HTMLButtonElement>('button[tabindex="0"]')?.focus();
  }, [active]);

  const move = (next: Day, byKey = false) => {
    focusDay.current = byKey;
    setActive(next);
  };

  const onKey = (event: KeyboardEvent<HTMLDivElement>) => {
    const steps: Record<string, () => Day> = {
      ArrowLeft: () => addDays(active, -1),
      ArrowRight: () => addDays(active, 1),
      ArrowUp: () => addDays(active, -7),
      ArrowDown: () => addDays(active, 7),
      PageUp: () => addMonths(active, -1),
      PageDown: () => addMonths(active, 1),
    };
    const step = steps[event.key];
    if (event.key === 'Escape') {
      // The editor around the field must not take this Escape for its own.
      event.preventDefault();
      onClose();
    } else if (step && (event.target as Element).closest('table')) {
      event.preventDefault();
      move(step(), true);
    }
  };

  return (
    <div
      className={above ? 'qv-date-picker qv-date-picker-above' : 'qv-date-picker'}
      role="dialog"
      aria-modal="false"
      aria-labelledby={titleId}
      onKeyDown={onKey}
    >
      <div className="qv-date-picker-head">
        <IconButton className="qv-date-field-button" label="Mês anterior" onClick={() => move(addMonths(active, -1))}>
          <ChevronLeft size={15} aria-hidden="true" />
        </IconButton>
        <span className="qv-date-picker-title" id={titleId} aria-live="polite">
          {`${MONTHS[active.month - 1]} de ${active.year}`}
        </span>
        <IconButton className="qv-date-field-button" label="Próximo mês" onClick={() => move(addMonths(active, 1))}>
          <ChevronRight size={15} aria-hidden="true" />
        </IconButton>
      </div>
      <table className="qv-date-picker-grid" role="grid" aria-labelledby={titleId} ref={grid}>
        <thead>
          <tr>
            {WEEKDAYS.map((weekday, index) => (
              <th key={weekday} scope="col" abbr={WEEKDAY_NAMES[index]}>
                {weekday}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {monthWeeks(active.year, active.month).map((week, row) => (
            <tr key={row}>
              {week.map((day, column) =>
                day ? (
                  <td key={column} aria-selected={sameDay(day, selected)}>
                    <button
                      type="button"
                      tabIndex={sameDay(day, active) ? 0 : -1}
                      className={sameDay(day, today) ? 'qv-date-picker-day qv-date-picker-today' : 'qv-date-picker-day'}
                      aria-label={spokenDay(day)}
                      aria-current={sameDay(day, today) ? 'date' : undefined}
                      onClick={() => onPick(day)}
                    >
                      {day.day}
                    </button>
                  </td>
                ) : (
                  <td key={column} />
                ),
              )}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
