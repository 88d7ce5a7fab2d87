import { afterEach, describe, expect, it } from 'vitest';
import { HostError, type HostErrorCode } from '../host/host-error';
import { installFakeHost, type FakeHost } from '../host/testing/fake-host';
import { INVALID_EXTERNAL_LINK, openExternal } from './open-external';

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

describe('openExternal', () => {
  it.each(['http://example.org/', 'ftp://example.org/', 'javascript:alert(1)', 'https://a:b@example.org/', 'nada'])(
    'refuses %s without asking the host',
    async (url) => {
      host = installFakeHost({ open_external: () => null });
      await expect(openExternal(url)).rejects.toThrow(INVALID_EXTERNAL_LINK);
      expect(host.calls).toEqual([]);
    },
  );

  it('passes an https URL to the host', async () => {
    host = installFakeHost({ open_external: () => null });
    await openExternal('https://example.org/a b');
    expect(host.calls).toEqual([{ command: 'open_external', args: { url: 'https://example.org/a%20b' } }]);
  });

  it.each<[HostErrorCode, string]>([
    ['invalid_arguments', INVALID_EXTERNAL_LINK],
    ['failed', 'Não foi possível abrir o link.'],
    // No translation: the host's error goes on as it is.
    ['denied', 'Not permitted'],
  ])('reads the host failure %s as "%s"', async (code, shown) => {
    host = installFakeHost({
      open_external: () => {
        throw new HostError('Not permitted', code);
      },
    });
    await expect(openExternal('https://example.org/')).rejects.toThrow(shown);
  });
});
