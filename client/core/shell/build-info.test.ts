// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { downloadsUrl, formatRevision, platformName, versionText, versionTooltip } from './build-info';

const COMMIT = '0123456789abcdef0123456789abcdef01234567';

describe('formatRevision', () => {
  it.each([
    [COMMIT, '0123456'],
    [`${COMMIT}-local`, '0123456 local'],
    [COMMIT.toUpperCase(), '0123456'],
    // Not a full commit id: shown whole.
    ['unknown', 'unknown'],
    ['0123456', '0123456'],
    [`${COMMIT.slice(0, 39)}-local`, `${COMMIT.slice(0, 39)}-local`],
    [`${COMMIT.slice(0, 39)}g`, `${COMMIT.slice(0, 39)}g`],
  ])('%s → %s', (revision, expected) => {
    expect(formatRevision(revision)).toBe(expected);
  });
});

describe('platformName', () => {
  it.each([
    ['MacIntel', 'Mac'],
    ['macOS', 'Mac'],
    ['Win32', 'Windows'],
    ['Linux x86_64', 'Desktop'],
    ['', 'Desktop'],
  ])('%s → %s', (platform, expected) => {
    expect(platformName(platform)).toBe(expected);
  });
});

describe('version footer texts', () => {
  const info = { version: '1.0.11', revision: `${COMMIT}-local`, builtAt: '2026-03-04T05:06:07.000Z' };

  it('joins version, short revision and platform', () => {
    expect(versionText(info, 'Linux x86_64')).toBe('v1.0.11 · 0123456 local · Desktop');
  });

  it('puts the full revision and the pt-BR build time in the tooltip', () => {
    const when = new Date(info.builtAt).toLocaleString('pt-BR');
    expect(versionTooltip(info)).toBe(`Compilação ${COMMIT}-local • ${when}`);
    expect(when).toMatch(/^\d{2}\/03\/2026/);
  });
});

describe('downloadsUrl', () => {
  it.each([
    ['https://updates.quorvel.app/api/desktop-updates', 'https://updates.quorvel.app/downloads'],
    // Only the endpoint's origin counts: port kept; path, query and fragment dropped.
    ['https://example.org:8443/v2/api/desktop-updates?channel=beta#x', 'https://example.org:8443/downloads'],
    ['https://example.org', 'https://example.org/downloads'],
  ])('%s → %s', (endpoint, expected) => {
    expect(downloadsUrl(endpoint)).toBe(expected);
  });
});
