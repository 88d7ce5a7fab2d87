import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CLIENT_DIR } from './paths.ts';

export interface ClientDist {
  dir: string;
  /** True when this run built it (and may delete it). */
  built: boolean;
}

// Vite refuses to start a build of a project while another build of it runs
// (another test worker's, say); that one is waited for.
const ANOTHER_BUILD = /Found another Vite build process/;
const BUILD_WAIT_MS = 180_000;

/** Builds the interface for `serviceOrigin` into a fresh temporary folder. */
export async function buildClient(serviceOrigin: string): Promise<ClientDist> {
  if (!existsSync(join(CLIENT_DIR, 'node_modules'))) {
    throw new Error(`client has no node_modules: run "npm ci" in ${CLIENT_DIR}`);
  }
  const dir = mkdtempSync(join(tmpdir(), 'quorvel-e2e-dist-'));
  const deadline = Date.now() + BUILD_WAIT_MS;
  for (;;) {
    const { code, output } = await runBuild(dir, serviceOrigin);
    if (code === 0) return { dir, built: true };
    if (!ANOTHER_BUILD.test(output) || Date.now() > deadline) {
      rmSync(dir, { recursive: true, force: true });
      throw new Error(`client build failed (exit ${code}):\n${output}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 1_000));
  }
}

async function runBuild(outDir: string, serviceOrigin: string): Promise<{ code: number | null; output: string }> {
  const child = spawn('npm', ['run', 'build', '--', '--outDir', outDir, '--emptyOutDir'], {
    cwd: CLIENT_DIR,
    // The fixture pages (client/fixtures) exist only in this build.
    env: { ...process.env, QUORVEL_SERVICE_ORIGIN: serviceOrigin, QUORVEL_E2E_FIXTURES: '1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr.on('data', (chunk: Buffer) => (output += chunk.toString()));
  const code = await new Promise<number | null>((resolve) => child.once('exit', resolve));
  return { code, output };
}

/**
 * A prebuilt interface is usable only when it was built for the service origin
 * the tests run; the origin is compiled into its scripts.
 */
export function usePrebuiltClient(dir: string, serviceOrigin: string): ClientDist {
  if (!existsSync(join(dir, 'index.html'))) throw new Error(`${dir} holds no index.html`);
  const assets = join(dir, 'assets');
  const scripts = existsSync(assets) ? readdirSync(assets).filter((name) => name.endsWith('.js')) : [];
  const mentions = scripts.some((name) => readFileSync(join(assets, name), 'utf8').includes(serviceOrigin));
  if (!mentions) {
    throw new Error(
      `${dir} was not built for ${serviceOrigin}; set E2E_SERVICE_ORIGIN to the origin it was built with, or unset E2E_CLIENT_DIST`,
    );
  }
  return { dir, built: false };
}
