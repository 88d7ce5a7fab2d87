import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { GameProfile } from '../game-types';
import type * as LevelRingModule from './level-ring';
import { ProfileCard, type ProfileCardProps } from './profile-card';

// Counts the card's redraws: the ring is drawn once per redraw of the card.
const ringDraws = vi.hoisted(() => ({ count: 0 }));
vi.mock('./level-ring', async (importActual) => {
  const actual = await importActual<typeof LevelRingModule>();
  return {
    LevelRing: (ringProps: Parameters<typeof actual.LevelRing>[0]) => {
      ringDraws.count += 1;
      return actual.LevelRing(ringProps);
    },
  };
});

const PROFILE: GameProfile = {
  level: 20,
  exp: 120,
  exp_to_next: 100,
  rank: 'B',
  player_class: 'HUNTER_B',
  title: 'Caçador Iniciante',
  streak_days: 4,
  gold: 1,
  silver: 0,
  bronze: 7,
  ascension_completed: false,
  debuffs: ['Fadiga', 42],
  mp: 30,
  mp_max: 60,
  stamina_current: null,
  stamina_max: 100,
  attributes: { FOR: 12, AGI: 8, VIT: 21 },
  unspent_points: 2,
};

const props = (overrides: Partial<ProfileCardProps> = {}): ProfileCardProps => ({
  profile: PROFILE,
  distributionOpen: false,
  onToggleDistribution: () => {},
  onDistributed: () => {},
  ...overrides,
});

describe('ProfileCard', () => {
  it('draws the ring, chips, bars and attributes of a profile', () => {
    render(<ProfileCard {...props()} />);
    const card = screen.getByRole('region', { name: 'Seu perfil' });

    expect(within(card).getByRole('img').getAttribute('aria-label')).toBe(
      'Nível 20, rank B, 100% dos pontos para o próximo nível',
    );
    expect(within(card).getByText('RANK B')).toBeTruthy();
    expect(within(card).getByRole('heading').textContent).toBe('Seu progresso');
    for (const chip of ['Veterano', 'Sequência 4d', '1 · 0 · 7', 'NOVO NÍVEL DISPONÍVEL', 'Fadiga']) {
      expect(within(card).getByText(chip)).toBeTruthy();
    }
    expect(within(card).queryByText('42')).toBeNull();

    expect(within(card).getByRole('progressbar', { name: 'PONTOS' }).getAttribute('aria-valuenow')).toBe('100');
    expect(within(card).getByRole('progressbar', { name: 'RESERVA' }).getAttribute('aria-valuetext')).toBe('30/60');
    const energy = within(card).getByRole('progressbar', { name: 'ENERGIA' });
    expect(energy.getAttribute('aria-valuenow')).toBe('0');
    expect(within(card).getByText('indisponível')).toBeTruthy();

    const attributes = [...card.querySelectorAll('dt')].map(
      (term) => `${term.textContent}=${term.nextSibling?.textContent}`,
    );
    expect(attributes).toEqual(['FOR=12', 'AGI=8', 'VIT=21', 'INT=0', 'PER=0']);
  });

  it('offers no new level below level 20 and no coins chip with an empty purse', () => {
    render(<ProfileCard {...props({ profile: { ...PROFILE, level: 19, gold: 0, bronze: 0 } })} />);
    expect(screen.queryByText('NOVO NÍVEL DISPONÍVEL')).toBeNull();
    expect(screen.queryByText('0 · 0 · 0')).toBeNull();
  });

  it('toggles the distribution panel from the unspent-points button', async () => {
    const onToggleDistribution = vi.fn();
    const { rerender } = render(<ProfileCard {...props({ onToggleDistribution })} />);
    const button = screen.getByRole('button', { name: '2 pontos de atributo para distribuir' });
    expect(button.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('region', { name: 'Distribuir pontos de atributo' })).toBeNull();

    await userEvent.click(button);
    expect(onToggleDistribution).toHaveBeenCalledTimes(1);

    rerender(<ProfileCard {...props({ onToggleDistribution, distributionOpen: true })} />);
    expect(button.getAttribute('aria-expanded')).toBe('true');
    expect(screen.getByRole('region', { name: 'Distribuir pontos de atributo' })).toBeTruthy();
  });

  it('has neither button nor panel without unspent points, even when the panel is open', () => {
    render(<ProfileCard {...props({ profile: { ...PROFILE, unspent_points: 0 }, distributionOpen: true })} />);
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByRole('region', { name: 'Distribuir pontos de atributo' })).toBeNull();
  });

  it('says the account record is missing without a profile', () => {
    const { container } = render(<ProfileCard {...props({ profile: null })} />);
    expect(container.textContent).toBe('Quorvel não encontrou o registro da sua conta. Verifique o data-layer.');
  });

  it('does not redraw when the page passes the same profile again', () => {
    const stable = props();
    const { rerender } = render(<ProfileCard {...stable} />);
    const drawnOnce = ringDraws.count;
    expect(drawnOnce).toBeGreaterThan(0);

    rerender(<ProfileCard {...stable} />);
    expect(ringDraws.count).toBe(drawnOnce);

    // An equal but new profile object is a change as far as the card knows.
    rerender(<ProfileCard {...stable} profile={{ ...PROFILE }} />);
    expect(ringDraws.count).toBeGreaterThan(drawnOnce);
  });
});
