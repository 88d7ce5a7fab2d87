import { afterEach, describe, expect, it } from 'vitest';
import { inMemoryVault, installFakeHost, type FakeHost } from '../host/testing/fake-host';
import { INVALID_SESSION } from './session';
import { vaultBackend } from './vault-backend';

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

const session = { token: 't-1', user: { user_id: 'u-1', email: 'ana@example.org', name: 'Ana' } };

describe('vault backend', () => {
  it('round-trips the session as JSON text through the host commands', async () => {
    const vault = inMemoryVault();
    host = installFakeHost(vault.handlers);
    await expect(vaultBackend.read()).resolves.toBeNull();
    await vaultBackend.save(session);
    expect(JSON.parse(vault.stored() ?? 'null')).toEqual(session);
    await expect(vaultBackend.read()).resolves.toEqual(session);
    await vaultBackend.forget();
    await expect(vaultBackend.read()).resolves.toBeNull();
    expect(host.calls.map((call) => call.command)).toEqual([
      'read_session',
      'write_session',
      'read_session',
      'delete_session',
      'read_session',
    ]);
  });

  it.each<[string, () => string | null, string]>([
    [
      'the store is unreachable',
      () => {
        throw new Error('Credential store unavailable');
      },
      'Credential store unavailable',
    ],
    ['the stored text has no user id', () => JSON.stringify({ token: 't', user: { email: 'a@b.c' } }), INVALID_SESSION],
  ])('fails to read when %s', async (_case, read, message) => {
    host = installFakeHost({ read_session: read });
    await expect(vaultBackend.read()).rejects.toThrow(message);
  });
});
