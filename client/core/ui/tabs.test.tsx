import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { Tabs } from './tabs';

const TABS = [
  { id: 'a', label: 'Ativas', badge: 2 },
  { id: 'b', label: 'Recorrentes' },
  { id: 'c', label: 'Concluídas', badge: 0 },
  { id: 'd', label: 'Falhadas' },
] as const;
type Id = (typeof TABS)[number]['id'];

function Holder() {
  const [selected, setSelected] = useState<Id>('a');
  return (
    <>
      <button type="button">Antes</button>
      <Tabs<Id> label="Registro" tabs={TABS} selected={selected} onSelect={setSelected}>
        {`painel ${selected}`}
      </Tabs>
    </>
  );
}

const tab = (name: RegExp) => screen.getByRole('tab', { name });
const selectedName = () =>
  screen
    .getAllByRole('tab')
    .filter((element) => element.getAttribute('aria-selected') === 'true')
    .map((element) => element.textContent);

describe('Tabs', () => {
  it.each([
    ['ArrowRight', 'a', 'Recorrentes'],
    ['ArrowLeft', 'a', 'Falhadas'],
    ['End', 'a', 'Falhadas'],
    ['Home', 'd', 'Ativas2'],
    ['ArrowRight', 'd', 'Ativas2'],
  ])('%s from %s selects and focuses %s', async (key, start, expected) => {
    render(<Holder />);
    if (start === 'd') await userEvent.click(tab(/^Falhadas/));
    else await userEvent.click(tab(/^Ativas/));
    await userEvent.keyboard(`{${key}}`);
    expect(selectedName()).toEqual([expected]);
    expect(document.activeElement?.textContent).toBe(expected);
  });

  it('keeps only the selected tab in the Tab order and ties the panel to it', async () => {
    render(<Holder />);
    await userEvent.click(screen.getByRole('button', { name: 'Antes' }));
    await userEvent.tab();
    expect(document.activeElement).toBe(tab(/^Ativas/));
    await userEvent.keyboard('{ArrowRight}');
    expect(screen.getAllByRole('tab').map((element) => element.tabIndex)).toEqual([-1, 0, -1, -1]);
    const panel = screen.getByRole('tabpanel');
    expect(panel.textContent).toBe('painel b');
    expect(panel.getAttribute('aria-labelledby')).toBe(tab(/^Recorrentes/).id);
    expect(tab(/^Recorrentes/).getAttribute('aria-controls')).toBe(panel.id);
    await userEvent.tab({ shift: true });
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Antes' }));
  });

  it('draws a badge only above zero', () => {
    render(<Holder />);
    expect(
      screen.getAllByRole('tab').map((element) => element.querySelector('.qv-tab-badge')?.textContent ?? null),
    ).toEqual(['2', null, null, null]);
  });
});
