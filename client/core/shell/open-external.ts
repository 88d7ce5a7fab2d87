import { openInSystemBrowser } from '../host/external';
import { hostErrorCode, type HostErrorCode } from '../host/host-error';

export const INVALID_EXTERNAL_LINK = 'Link externo inválido.';
const COULD_NOT_OPEN = 'Não foi possível abrir o link.';

// The host's refusals are short English texts; the user reads Portuguese.
const hostErrors: Partial<Record<HostErrorCode, string>> = {
  invalid_arguments: INVALID_EXTERNAL_LINK,
  failed: COULD_NOT_OPEN,
};

/** Opens an https link in the system browser. Anything else, or a link with credentials, is refused. */
export async function openExternal(url: string): Promise<void> {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    throw new Error(INVALID_EXTERNAL_LINK);
  }
  if (parsed.protocol !== 'https:' || parsed.username !== '' || parsed.password !== '') {
    throw new Error(INVALID_EXTERNAL_LINK);
  }
  try {
    await openInSystemBrowser(parsed.href);
  } catch (error) {
    const code = hostErrorCode(error);
    const text = code ? hostErrors[code] : undefined;
    throw text ? new Error(text) : error;
  }
}
