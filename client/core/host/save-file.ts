import { invoke } from './bridge';

export interface SaveFileOptions {
  /** The file name in Downloads; the host keeps only its base name and never replaces a file. */
  name: string;
  /** Readable by the user only (an archive of someone's data). */
  private?: boolean;
  /** Opened with the desktop's default application once saved (a PDF). */
  openAfter?: boolean;
}

/**
 * How long the object URL stays valid after the click: the engine reads the blob
 * while the host places the download, and the host forgets an announcement after a
 * minute anyway.
 */
export const SAVE_URL_LIFETIME_MS = 60_000;

/**
 * Saves a blob into the user's Downloads folder through the host. A bridge message
 * is too small for a file's bytes, so this announces the download (name and flags)
 * and then starts the engine's own download of an object URL with a temporary
 * `<a download>`; the host accepts only that announced download. The URL is
 * released afterwards. Rejects (with the host's error) when the host refuses.
 */
export async function saveFile(blob: Blob, options: SaveFileOptions, doc: Document = document): Promise<void> {
  const url = URL.createObjectURL(blob);
  try {
    await invoke('save_file', {
      url,
      name: options.name,
      private: options.private ?? false,
      openAfter: options.openAfter ?? false,
    });
  } catch (error) {
    URL.revokeObjectURL(url);
    throw error;
  }
  const link = doc.createElement('a');
  link.href = url;
  link.download = options.name;
  link.hidden = true;
  doc.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), SAVE_URL_LIFETIME_MS);
  }
}
