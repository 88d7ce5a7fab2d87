import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import {
  addDays,
  addMonths,
  DateField,
  formatTyped,
  INCOMPLETE_DATE,
  INVALID_DATE,
  isoToText,
  monthWeeks,
  readDate,
  type DateReading,
} from './date-field';

describe('date text', () => {
  it.each<[string, string, DateReading]>([
    ['', '', { kind: 'empty' }],
    ['0', '0', { kind: 'partial' }],
    ['05', '05', { kind: 'partial' }],
    ['050', '05/0', { kind: 'partial' }],
    ['0501', '05/01', { kind: 'partial' }],
    ['050120', '05/01/20', { kind: 'partial' }],
    ['05012027', '05/01/2027', { kind: 'date', iso: '2027-01-05' }],
    ['05/01/2027', '05/01/2027', { kind: 'date', iso: '2027-01-05' }],
    ['5/1/2027', '05/01/2027', { kind: 'date', iso: '2027-01-05' }],
    ['05.01.2027', '05/01/2027', { kind: 'date', iso: '2027-01-05' }],
    ['2027-01-05', '05/01/2027', { kind: 'date', iso: '2027-01-05' }],
    ['  05/01/2027 ', '05/01/2027', { kind: 'date', iso: '2027-01-05' }],
    ['0501202799', '05/01/2027', { kind: 'date', iso: '2027-01-05' }],
    ['dia 5', '5', { kind: 'partial' }],
    ['31/12/2026', '31/12/2026', { kind: 'date', iso: '2026-12-31' }],
    ['31/02/2027', '31/02/2027', { kind: 'invalid' }],
    ['30/02/2028', '30/02/2028', { kind: 'invalid' }],
    ['29/02/2028', '29/02/2028', { kind: 'date', iso: '2028-02-29' }],
    ['29/02/2027', '29/02/2027', { kind: 'invalid' }],
    ['29/02/2000', '29/02/2000', { kind: 'date', iso: '2000-02-29' }],
    ['29/02/2100', '29/02/2100', { kind: 'invalid' }],
    ['31/04/2027', '31/04/2027', { kind: 'invalid' }],
    ['00/01/2027', '00/01/2027', { kind: 'invalid' }],
    ['01/13/2027', '01/13/2027', { kind: 'invalid' }],
    ['01/01/0999', '01/01/0999', { kind: 'invalid' }],
    ['32', '32', { kind: 'invalid' }],
    ['00', '00', { kind: 'invalid' }],
    ['1513', '15/13', { kind: 'invalid' }],
    ['1500', '15/00', { kind: 'invalid' }],
  ])('typed %j shows %j and reads %j', (typed, shown, reading) => {
    expect(formatTyped(typed)).toBe(shown);
    expect(readDate(shown)).toEqual(reading);
  });

  it.each([
    ['2027-01-05', '05/01/2027'],
    ['2028-02-29', '29/02/2028'],
    ['2027-02-29', ''],
    ['', ''],
    ['05/01/2027', ''],
  ])('the value %j is shown as %j', (iso, text) => {
    expect(isoToText(iso)).toBe(text);
  });

  it.each([
    [{ year: 2026, month: 12, day: 31 }, 1, { year: 2027, month: 1, day: 1 }],
    [{ year: 2028, month: 3, day: 1 }, -1, { year: 2028, month: 2, day: 29 }],
    // The night the clocks changed in São Paulo (2018-11-04) is still one day.
    [{ year: 2018, month: 11, day: 3 }, 1, { year: 2018, month: 11, day: 4 }],
    [{ year: 2018, month: 11, day: 4 }, 1, { year: 2018, month: 11, day: 5 }],
  ])('%j plus %i day is %j', (from, count, to) => {
    expect(addDays(from, count)).toEqual(to);
  });

  it.each([
    [{ year: 2027, month: 1, day: 31 }, 1, { year: 2027, month: 2, day: 28 }],
    [{ year: 2028, month: 1, day: 31 }, 1, { year: 2028, month: 2, day: 29 }],
    [{ year: 2027, month: 1, day: 5 }, -1, { year: 2026, month: 12, day: 5 }],
  ])('%j plus %i month is %j', (from, count, to) => {
    expect(addMonths(from, count)).toEqual(to);
  });

  it('a month is drawn from Sunday: January 2027 starts on a Friday and takes six weeks', () => {
    const weeks = monthWeeks(2027, 1);
    expect(weeks).toHaveLength(6);
    expect(weeks[0]?.map((day) => day?.day ?? null)).toEqual([null, null, null, null, null, 1, 2]);
    expect(weeks[5]?.map((day) => day?.day ?? null)).toEqual([31, null, null, null, null, null, null]);
  });
});

/** A field whose value the test reads back, the way a form holds it. */
function Holder({ initial = '', onChange }: { initial?: string; onChange?: (value: string) => void }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <DateField
        label="Prazo"
        value={value}
        today="2027-01-14"
        onChange={(next) => {
          setValue(next);
          onChange?.(next);
        }}
      />
      <output data-testid="value">{value}</output>
      <button type="button" onClick={() => setValue('')}>
        limpar
      </button>
    </>
  );
}

const field = () => screen.getByRole('textbox', { name: 'Prazo' }) as HTMLInputElement;
const shownValue = () => screen.getByTestId('value').textContent;

describe('the date field', () => {
  it('typing digits formats them and gives the date out as YYYY-MM-DD; an empty field is empty', async () => {
    const onChange = vi.fn();
    render(<Holder onChange={onChange} />);
    expect(field().value).toBe('');
    expect(field().placeholder).toBe('dd/mm/aaaa');
    await userEvent.type(field(), '0501');
    expect(field().value).toBe('05/01');
    // Nothing half-typed goes out.
    expect(onChange).not.toHaveBeenCalled();
    await userEvent.type(field(), '2027');
    expect(field().value).toBe('05/01/2027');
    expect(onChange).toHaveBeenLastCalledWith('2027-01-05');
    await userEvent.clear(field());
    expect(onChange).toHaveBeenLastCalledWith('');
  });

  it('a pasted date is taken whole; a wrong one says so and keeps the last good value', async () => {
    render(<Holder initial="2027-03-10" />);
    expect(field().value).toBe('10/03/2027');
    await userEvent.clear(field());
    await userEvent.click(field());
    await userEvent.paste('05/01/2027');
    expect(shownValue()).toBe('2027-01-05');
    await userEvent.clear(field());
    await userEvent.type(field(), '31022027');
    expect(screen.getByRole('alert').textContent).toBe(INVALID_DATE);
    expect(field().getAttribute('aria-invalid')).toBe('true');
    // Emptying the field went out as "", and the wrong date did not replace it.
    expect(shownValue()).toBe('');
    await userEvent.clear(field());
    await userEvent.type(field(), '0501');
    await userEvent.tab();
    expect(screen.getByRole('alert').textContent).toBe(INCOMPLETE_DATE);
  });

  it('a value set from outside replaces the text', async () => {
    render(<Holder initial="2027-03-10" />);
    await userEvent.click(screen.getByRole('button', { name: 'limpar' }));
    expect(field().value).toBe('');
  });

  it('the calendar: Portuguese month and weekdays, today marked, arrows move, Enter picks, focus returns', async () => {
    render(<Holder initial="2027-01-05" />);
    await userEvent.click(screen.getByRole('button', { name: 'Abrir calendário' }));
    const picker = screen.getByRole('dialog');
    expect(within(picker).getByText('janeiro de 2027')).toBeTruthy();
    expect(
      within(picker)
        .getAllByRole('columnheader')
        .map((header) => header.textContent),
    ).toEqual(['dom', 'seg', 'ter', 'qua', 'qui', 'sex', 'sáb']);
    const grid = within(picker).getByRole('grid');
    expect(within(grid).getByRole('button', { name: '14 de janeiro de 2027' }).getAttribute('aria-current')).toBe(
      'date',
    );
    // The chosen day has the focus and is the only one in the tab order.
    expect(document.activeElement).toBe(within(grid).getByRole('button', { name: '5 de janeiro de 2027' }));
    expect(
      within(grid)
        .getAllByRole('button')
        .filter((day) => day.tabIndex === 0),
    ).toHaveLength(1);

    await userEvent.keyboard('{ArrowDown}{ArrowDown}{ArrowDown}{ArrowDown}{ArrowRight}');
    // 5 + 28 + 1: into February.
    expect(within(picker).getByText('fevereiro de 2027')).toBeTruthy();
    expect(document.activeElement?.getAttribute('aria-label')).toBe('3 de fevereiro de 2027');
    await userEvent.keyboard('{Enter}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(shownValue()).toBe('2027-02-03');
    expect(field().value).toBe('03/02/2027');
    expect(document.activeElement).toBe(field());
  });

  it('the month arrows change the month; Escape closes with nothing picked; an empty field opens on today', async () => {
    const onChange = vi.fn();
    render(<Holder onChange={onChange} />);
    await userEvent.click(screen.getByRole('button', { name: 'Abrir calendário' }));
    const picker = screen.getByRole('dialog');
    expect(document.activeElement?.getAttribute('aria-label')).toBe('14 de janeiro de 2027');
    await userEvent.click(within(picker).getByRole('button', { name: 'Mês anterior' }));
    expect(within(picker).getByText('dezembro de 2026')).toBeTruthy();
    await userEvent.click(within(picker).getByRole('button', { name: 'Próximo mês' }));
    await userEvent.click(within(picker).getByRole('button', { name: 'Próximo mês' }));
    expect(within(picker).getByText('fevereiro de 2027')).toBeTruthy();
    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(field());
    expect(onChange).not.toHaveBeenCalled();

    await userEvent.click(screen.getByRole('button', { name: 'Abrir calendário' }));
    await userEvent.click(screen.getByRole('button', { name: '20 de janeiro de 2027' }));
    expect(shownValue()).toBe('2027-01-20');
  });

  it('Escape in the calendar is its own: a listener around it sees the key as taken', async () => {
    const outer = vi.fn((event: KeyboardEvent) => event.defaultPrevented);
    document.addEventListener('keydown', outer);
    render(<Holder />);
    await userEvent.click(screen.getByRole('button', { name: 'Abrir calendário' }));
    await userEvent.keyboard('{Escape}');
    document.removeEventListener('keydown', outer);
    expect(outer.mock.results.map((result) => result.value)).toEqual([true]);
  });
});
