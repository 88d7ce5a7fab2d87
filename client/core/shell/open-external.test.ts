import { afterEach, describe, expect, it } from 'vitest';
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

  it('keeps host errors it has no translation for', async () => {
    host = installFakeHost({
      open_external: () => {
        throw new Error('Not permitted');
      },
    });
    await expect(openExternal('https://example.org/')).rejects.toThrow('Not permitted');
  });
});
