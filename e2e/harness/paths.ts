import { fileURLToPath } from 'node:url';

export const E2E_DIR = fileURLToPath(new URL('..', import.meta.url));
export const CLIENT_DIR = fileURLToPath(new URL('../../client', import.meta.url));
export const SERVICE_DIR = fileURLToPath(new URL('../../demo-service', import.meta.url));
/** Screenshots, traces and logs of a run; ignored by git. */
export const OUT_DIR = fileURLToPath(new URL('../.out', import.meta.url));
/** What the page check leaves: screenshots at each size and the accessibility findings. */
export const PAGES_DIR = fileURLToPath(new URL('../.out/pages', import.meta.url));
