import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { PenaltiesBlock } from './penalties-block';

const NOW = Date.parse('2026-12-16T12:00:00Z');

describe('PenaltiesBlock', () => {
  it('draws nothing without penalties', () => {
    const { container } = render(<PenaltiesBlock penalties={[]} now={NOW} />);
    expect(container.innerHTML).toBe('');
  });

  it('lists each penalty with the parts it has', () => {
    render(
      <PenaltiesBlock
        now={NOW}
        penalties={[
          {
            id: 1,
            penalty_type: 'EXAUSTÃO',
            severity: 2,
            expires_at: '2026-12-16T17:31:00Z',
            effects: { VIT: -3, energia: '-20%' },
            triggered_by: 'Meta diária perdida',
          },
          { id: 2, penalty_type: 'LENTIDÃO', severity: null, expires_at: null, effects: {}, triggered_by: null },
        ]}
      />,
    );
    expect(screen.getByRole('heading', { name: 'DEBUFFS ATIVOS' })).toBeTruthy();
    const [first, second] = screen.getAllByRole('listitem');
    expect(first?.textContent).toBe('EXAUSTÃOSev. 2expira em 6hVIT: -3 · energia: -20%Causa: Meta diária perdida');
    expect(second?.textContent).toBe('LENTIDÃO');
  });
});
