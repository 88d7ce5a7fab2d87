import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { PlatformPanel } from './platform-panel';

function setup(connect: (cookie: string) => Promise<string>) {
  const api = {
    platformStatus: vi.fn(async () => ({ configured: false, valid: false, user: null })),
    platformConnect: vi.fn(connect),
    platformDisconnect: vi.fn(async () => undefined),
  };
  render(<PlatformPanel api={api} />);
  return { api, user: userEvent.setup() };
}

const fields = () => [screen.getByLabelText('d2lSessionVal'), screen.getByLabelText('d2lSecureSessionVal')];

describe('the learning platform session panel', () => {
  it('sends the cleaned cookies from masked fields and empties them on success', async () => {
    const log = vi.spyOn(console, 'log');
    const { api, user } = setup(async () => 'Aluno Demo');
    await user.click(await screen.findByRole('button', { name: 'Conectar sessão' }));
    for (const field of fields()) {
      expect(field.getAttribute('type')).toBe('password');
      expect(field.getAttribute('autocomplete')).toBe('off');
      expect(field.getAttribute('spellcheck')).toBe('false');
    }
    const [session, secure] = fields() as [HTMLElement, HTMLElement];
    await user.type(session, ' d2lSessionVal = abc ');
    await user.type(secure, 'd2lSecureSessionVal=def; Path=/');
    await user.click(screen.getByRole('button', { name: 'Conectar' }));
    expect(api.platformConnect).toHaveBeenCalledWith('d2lSessionVal=abc; d2lSecureSessionVal=def');
    expect(await screen.findByText('✅ Conectado como Aluno Demo.')).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Conectar sessão' }));
    expect(fields().map((f) => (f as HTMLInputElement).value)).toEqual(['', '']);
    expect(JSON.stringify(log.mock.calls)).not.toContain('abc');
  });

  it('empties the fields on cancel, and keeps them on a refusal', async () => {
    const { user } = setup(async () => {
      throw new Error('Sessão do AVA recusada.');
    });
    await user.click(await screen.findByRole('button', { name: 'Conectar sessão' }));
    await user.type(fields()[0] as HTMLElement, 'abc;');
    await user.click(screen.getByRole('button', { name: 'Conectar' }));
    expect(await screen.findByText('❌ Sessão do AVA recusada.')).toBeTruthy();
    await waitFor(() => expect((fields()[0] as HTMLInputElement).value).toBe('abc;'));
    await user.click(screen.getByRole('button', { name: 'Cancelar' }));
    await user.click(screen.getByRole('button', { name: 'Conectar sessão' }));
    expect((fields()[0] as HTMLInputElement).value).toBe('');
  });
});
