import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import type { UpdateOffer } from '../host';
import { installFakeHost, updateOffer, type FakeHost } from '../host/testing/fake-host';
import { DOWNLOADS_URL } from './build-info';
import { UpdateControl } from './update-control';
import { VersionFooter } from './version-footer';

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  host = undefined;
});

const offer = updateOffer;

type CheckAnswer = UpdateOffer | null | Error;

/**
 * A fake host whose check_update gives the queued answers in turn (the last one
 * repeats) and whose install_update and release_update accept only handles it gave out.
 */
function updateHost(checks: CheckAnswer[], options: { installError?: string } = {}): FakeHost {
  const live = new Set<number>();
  const fake = installFakeHost({
    check_update: () => {
      const next = (checks.length > 1 ? checks.shift() : checks[0]) ?? null;
      if (next instanceof Error) throw next;
      if (next) live.add(next.handle);
      return next;
    },
    install_update: ({ handle }) => {
      if (!live.has(handle)) throw new Error('Unknown update');
      if (options.installError) throw new Error(options.installError);
      return null;
    },
    release_update: ({ handle }) => {
      if (!live.delete(handle)) throw new Error('Unknown update');
      return null;
    },
    restart_app: () => null,
  });
  host = fake;
  return fake;
}

/** Lets the fake host's replies and the control's follow-ups run. */
const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));

const commands = (fake: FakeHost) => fake.calls.map((call) => call.command);
const callsOf = (fake: FakeHost, command: string) =>
  fake.calls.filter((call) => call.command === command).map((call) => call.args);
const button = (name: string) => screen.getByRole('button', { name });

describe('update control: checks', () => {
  it.each<[string, CheckAnswer]>([
    ['finds nothing', null],
    ['fails', new Error('Update check failed: HTTP 502')],
  ])('a silent first check that %s leaves only "Buscar atualização"', async (_name, answer) => {
    const fake = updateHost([answer]);
    render(<UpdateControl />);
    await settle();
    expect(commands(fake)).toEqual(['check_update']);
    expect(button('Buscar atualização')).toHaveProperty('disabled', false);
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.queryByText(/Update check failed/)).toBeNull();
  });

  it('a manual check shows "Buscando atualização..." and then "Você está na versão mais recente."', async () => {
    let answer: (value: null) => void = () => {};
    const fake = updateHost([null]);
    render(<UpdateControl />);
    await settle();
    fake.handle('check_update', () => new Promise<null>((resolve) => (answer = resolve)));

    await userEvent.click(button('Buscar atualização'));
    expect(button('Buscando atualização...')).toHaveProperty('disabled', true);
    await act(async () => answer(null));
    await settle();
    expect(screen.getByRole('status').textContent).toBe('Você está na versão mais recente.');
    expect(button('Buscar atualização')).toHaveProperty('disabled', false);
  });

  it('two quick presses run one check', async () => {
    const fake = updateHost([null]);
    render(<UpdateControl />);
    await settle();
    const check = button('Buscar atualização');
    act(() => {
      check.click();
      check.click();
    });
    await settle();
    expect(commands(fake)).toEqual(['check_update', 'check_update']);
    await screen.findByText('Você está na versão mais recente.');
  });

  it('a failed manual check shows the error line', async () => {
    const fake = updateHost([
      null,
      new Error('The configured updater endpoint must use a secure protocol like `https`.'),
    ]);
    render(<UpdateControl />);
    await settle();
    await userEvent.click(button('Buscar atualização'));
    await settle();
    expect(commands(fake)).toEqual(['check_update', 'check_update']);
    expect(screen.getByRole('status').textContent).toBe(
      'Não foi possível atualizar. Tente novamente ou baixe no site.',
    );
  });
});

describe('update control: offer, confirm and install', () => {
  it('"Agora não" goes back to the offer without a new check', async () => {
    const fake = updateHost([offer(1)]);
    render(<UpdateControl />);
    await userEvent.click(await screen.findByRole('button', { name: 'Atualizar para v1.0.12' }));

    const confirm = screen.getByRole('alert');
    expect(confirm.querySelector('p')?.textContent).toBe('Salve seus rascunhos. O app será reiniciado.');
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual([
      'Instalar v1.0.12 e reiniciar',
      'Agora não',
    ]);

    await userEvent.click(button('Agora não'));
    expect(screen.queryByRole('alert')).toBeNull();
    button('Atualizar para v1.0.12');
    await settle();
    expect(commands(fake)).toEqual(['check_update']);
  });

  it('installs the offered update, then restarts', async () => {
    let finishInstall: (value: null) => void = () => {};
    const fake = updateHost([offer(41)]);
    fake.handle('install_update', () => new Promise<null>((resolve) => (finishInstall = resolve)));
    render(<UpdateControl />);
    await userEvent.click(await screen.findByRole('button', { name: 'Atualizar para v1.0.12' }));
    await userEvent.click(button('Instalar v1.0.12 e reiniciar'));

    expect(button('Instalando atualização...')).toHaveProperty('disabled', true);
    await settle();
    expect(commands(fake)).toEqual(['check_update', 'install_update']);
    await act(async () => finishInstall(null));
    await settle();
    expect(commands(fake)).toEqual(['check_update', 'install_update', 'restart_app']);
    expect(callsOf(fake, 'install_update')).toEqual([{ handle: 41 }]);
  });

  it('a failed install shows the error line with the download link; a new offer then replaces the old one', async () => {
    const fake = updateHost([offer(1), offer(2, '1.0.13')], {
      installError: 'The signature does not state the version it was signed for',
    });
    render(<UpdateControl />);
    await userEvent.click(await screen.findByRole('button', { name: 'Atualizar para v1.0.12' }));
    await userEvent.click(button('Instalar v1.0.12 e reiniciar'));
    await settle();

    const line = screen.getByRole('status');
    expect(line.textContent).toBe('Não foi possível atualizar. Tente novamente ou baixe no site.');
    const link = screen.getByRole('link', { name: 'baixe no site' });
    expect(link.getAttribute('href')).toBe(DOWNLOADS_URL);
    expect(new URL(DOWNLOADS_URL).pathname).toBe('/downloads');
    expect(screen.queryByText(/signature/i)).toBeNull();
    expect(commands(fake)).not.toContain('restart_app');

    await userEvent.click(button('Buscar atualização'));
    await screen.findByRole('button', { name: 'Atualizar para v1.0.13' });
    await settle();
    expect(callsOf(fake, 'release_update')).toEqual([{ handle: 1 }]);
  });
});

describe('update control: going away', () => {
  it('releases the kept update on unmount', async () => {
    const fake = updateHost([offer(5)]);
    const { unmount } = render(<UpdateControl />);
    await screen.findByRole('button', { name: 'Atualizar para v1.0.12' });
    unmount();
    await settle();
    expect(callsOf(fake, 'release_update')).toEqual([{ handle: 5 }]);
  });

  it('releases an update found after unmount and does nothing else', async () => {
    let answer: (value: UpdateOffer) => void = () => {};
    const fake = updateHost([null]);
    fake.handle('check_update', () => new Promise<UpdateOffer>((resolve) => (answer = resolve)));
    const { unmount } = render(<UpdateControl />);
    await waitFor(() => expect(commands(fake)).toEqual(['check_update']));
    unmount();
    await act(async () => answer(offer(9)));
    await settle();
    expect(fake.calls.slice(1)).toEqual([{ command: 'release_update', args: { handle: 9 } }]);
  });
});

describe('version footer', () => {
  it('shows the Update control under the build information where a host is present', async () => {
    updateHost([offer(1)]);
    render(<VersionFooter />);
    const note = screen.getByRole('note', { name: 'Versão do aplicativo' });
    const update = await screen.findByRole('button', { name: 'Atualizar para v1.0.12' });
    expect(note.compareDocumentPosition(update) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    // The build information keeps its own text.
    expect(note.textContent).toMatch(/^v\d+\.\d+\.\d+ · .+ · \w+$/);
  });

  it('has no Update control in a plain browser', async () => {
    render(<VersionFooter />);
    await settle();
    expect(screen.getByRole('note', { name: 'Versão do aplicativo' })).toBeTruthy();
    expect(screen.queryByRole('button')).toBeNull();
  });
});
