// Build information compiled into the interface (the same values are in /build.json).

export interface BuildInfo {
  version: string;
  revision: string;
  builtAt: string;
}

export const BUILD_INFO: BuildInfo = {
  version: __QUORVEL_VERSION__,
  revision: __QUORVEL_REVISION__,
  builtAt: __QUORVEL_BUILT_AT__,
};

const FULL_COMMIT = /^[0-9a-f]{40}/i;

/** A commit id shortens to 7 characters (+ " local" for a build from changed sources); anything else shows whole. */
export function formatRevision(revision: string): string {
  if (!FULL_COMMIT.test(revision)) return revision;
  return revision.slice(0, 7) + (revision.endsWith('-local') ? ' local' : '');
}

export function platformName(platform: string): 'Mac' | 'Windows' | 'Desktop' {
  if (/mac/i.test(platform)) return 'Mac';
  if (/win/i.test(platform)) return 'Windows';
  return 'Desktop';
}

export function versionText(info: BuildInfo, platform: string): string {
  return `v${info.version} · ${formatRevision(info.revision)} · ${platformName(platform)}`;
}

/**
 * Where the user downloads the app by hand: the path "/downloads" on the maker's
 * web site, whose origin the update endpoint shares.
 */
export function downloadsUrl(updateEndpoint: string): string {
  return new URL('/downloads', updateEndpoint).href;
}

export const DOWNLOADS_URL = downloadsUrl(__QUORVEL_UPDATE_ENDPOINT__);

export function versionTooltip(info: BuildInfo): string {
  const built = new Date(info.builtAt);
  const when = Number.isNaN(built.getTime()) ? info.builtAt : built.toLocaleString('pt-BR');
  return `Compilação ${info.revision} • ${when}`;
}
