import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import type { InventoryItem } from '../game-types';
import type { InventoryApi, ItemId } from './inventory-api';
import { InventoryTab } from './inventory-tab';

const item = (id: string, rarity: string, kind: string, extra: Partial<InventoryItem> = {}): InventoryItem => ({
  id,
  name: `Item ${id}`,
  rarity,
  slot: ['weapon', 'armor', 'helmet', 'boots', 'accessory'].includes(kind) ? kind : null,
  item_type: kind,
  stats: {},
  equipped: false,
  ...extra,
});

const SEED: InventoryItem[] = [
  item('r1', 'RARE', 'weapon'),
  item('r2', 'RARE', 'rune'),
  item('r3', 'RARE', 'helmet', { equipped: true }),
  item('c1', 'COMMON', 'consumable'),
  item('e1', 'EPIC', 'armor'),
  // Worn without a slot: nothing can be done with it.
  item('x1', 'LEGENDARY', 'rune', { equipped: true, stats: { PER: 5 } }),
];

/** A service holding `items`; a sale removes what it sold. */
function fakeApi(items: InventoryItem[], overrides: Partial<InventoryApi> = {}): InventoryApi {
  let held = items.map((entry) => ({ ...entry }));
  const drop = (ids: readonly ItemId[]) => {
    held = held.filter((entry) => !ids.includes(entry.id as ItemId));
  };
  return {
    getInventory: vi.fn(async () => held.map((entry) => ({ ...entry }))),
    getEquipmentBonus: vi.fn(async () => ({ PER: 5 })),
    equip: vi.fn(async () => undefined),
    unequip: vi.fn(async () => undefined),
    sellOne: vi.fn(async (id: ItemId) => drop([id])),
    sellBulk: vi.fn(async (ids: readonly ItemId[]) => {
      drop(ids);
      return { gold: 5 * ids.length, sold: ids.length };
    }),
    ...overrides,
  };
}

const chip = (group: string, name: RegExp) =>
  within(screen.getByRole('group', { name: group })).getByRole('button', { name });

// A backpack of 250 cards takes a while to draw in the test document.
describe('inventory tab', { timeout: 30_000 }, () => {
  it('"Selecionar tudo" under the rare filter picks only the unequipped rare items', async () => {
    const api = fakeApi(SEED);
    render(<InventoryTab api={api} />);
    await screen.findByText('Bônus de equipamento:');
    expect(screen.getByText('4 itens')).toBeTruthy();
    await userEvent.click(chip('Filtrar por raridade', /^RARO/));
    expect(screen.getByText('2 de 4 itens')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Selecionar' }));
    // Each card in select mode is a toggle whose name is the text it shows.
    const rune = screen.getByRole('button', { name: 'RARO · Runa Item r2', pressed: false });
    await userEvent.click(screen.getByRole('button', { name: 'Selecionar tudo' }));
    expect(screen.getByText('2 selecionado(s)')).toBeTruthy();
    expect(rune.getAttribute('aria-pressed')).toBe('true');

    await userEvent.click(screen.getByRole('button', { name: 'Vender 2' }));
    expect(api.sellBulk).toHaveBeenCalledWith(['r1', 'r2']);
    expect(await screen.findByText('✓ 2 vendidos')).toBeTruthy();
    expect(screen.getByText('+10 ouro')).toBeTruthy();
    // Everything selected was sold: select mode ends.
    expect(screen.getByRole('button', { name: 'Selecionar' })).toBeTruthy();
  });

  it('a sale of 250 whose second batch fails reports what was sold, clears the selection and stays in select mode', async () => {
    const many = Array.from({ length: 250 }, (_, index) => item(`p${index}`, 'COMMON', 'consumable'));
    let batch = 0;
    const api = fakeApi(many, {
      sellBulk: vi.fn(async (ids: readonly ItemId[]) => {
        batch += 1;
        if (batch === 2) throw new ApiError('Item não encontrado: p150.', 404);
        return { gold: 5 * ids.length, sold: ids.length };
      }),
    });
    render(<InventoryTab api={api} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Selecionar' }));
    await userEvent.click(screen.getByRole('button', { name: 'Selecionar tudo' }));
    await userEvent.click(screen.getByRole('button', { name: 'Vender 250' }));

    expect((await screen.findByRole('alert')).textContent).toBe(
      'Vendi 100 de 250 (+500 ouro). Erro: Item não encontrado: p150.',
    );
    expect(vi.mocked(api.sellBulk).mock.calls.map(([ids]) => ids.length)).toEqual([100, 100]);
    expect(screen.getByText('0 selecionado(s)')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Cancelar' })).toBeTruthy();
  });

  it('a failed first load shows the error panel, and "Tentar novamente" loads', async () => {
    const api = fakeApi(SEED);
    vi.mocked(api.getInventory).mockRejectedValueOnce(new Error('Failed to fetch'));
    render(<InventoryTab api={api} />);
    expect(await screen.findByText('Failed to fetch')).toBeTruthy();
    expect(screen.queryByText('Você ainda não tem itens.')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
    expect(await screen.findByText('4 itens')).toBeTruthy();
  });

  it('an empty inventory says so', async () => {
    render(<InventoryTab api={fakeApi([])} />);
    expect(await screen.findByText('Você ainda não tem itens.')).toBeTruthy();
  });

  it('a single-item action that fails says so and reloads nothing', async () => {
    const api = fakeApi(SEED, {
      sellOne: vi.fn(async () => Promise.reject(new ApiError('Item Item e1 está equipado.', 409))),
    });
    render(<InventoryTab api={api} />);
    const epic = await screen.findByRole('article', { name: 'Item e1' });
    await userEvent.click(within(epic).getByRole('button', { name: 'Vender' }));
    expect(api.sellOne).toHaveBeenCalledWith('e1');
    expect((await screen.findByRole('alert')).textContent).toBe('Falha ao vender: Item Item e1 está equipado.');
    expect(api.getInventory).toHaveBeenCalledTimes(1);
    await userEvent.click(screen.getByRole('button', { name: 'Fechar' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('equips an item with a slot and reloads; a worn item without a slot has no actions', async () => {
    const api = fakeApi(SEED);
    render(<InventoryTab api={api} />);
    const weapon = await screen.findByRole('article', { name: 'Item r1' });
    expect(within(weapon).getByText('RARO')).toBeTruthy();
    await userEvent.click(within(weapon).getByRole('button', { name: 'Equipar' }));
    expect(api.equip).toHaveBeenCalledWith('r1');
    expect(api.getInventory).toHaveBeenCalledTimes(2);

    const worn = screen.getByRole('article', { name: 'Item x1' });
    expect(within(worn).queryAllByRole('button')).toEqual([]);
    expect(within(screen.getByRole('article', { name: 'Item r3' })).getByRole('button').textContent).toBe('Remover');
  });
});
