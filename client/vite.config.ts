import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { defineConfig } from 'vitest/config';
import type { Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import postcss, { type Plugin as PostCssPlugin } from 'postcss';

const DEFAULT_SERVICE_ORIGIN = 'http://127.0.0.1:8787';
const DEFAULT_UPDATE_ENDPOINT = 'https://updates.quorvel.app/api/desktop-updates';
const DEFAULT_VERSION = '1.0.11';
const SCRIPT_NONCE = '__SCRIPT_NONCE__';

function git(args: string[]): string {
  return execFileSync('git', args, { cwd: import.meta.dirname, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

/** The source revision: HEAD, with "-local" when the work tree has changes; "unknown" without git. */
function sourceRevision(): string {
  try {
    const head = git(['rev-parse', 'HEAD']).trim();
    const dirty = git(['status', '--porcelain']).trim() !== '';
    return dirty ? `${head}-local` : head;
  } catch {
    return 'unknown';
  }
}

const build = {
  version: process.env.QUORVEL_VERSION || DEFAULT_VERSION,
  revision: sourceRevision(),
  builtAt: new Date().toISOString(),
  platform: 'desktop',
} as const;

/**
 * Pages built only for the end-to-end tests (client/fixtures/*.html), included when
 * QUORVEL_E2E_FIXTURES=1; the app's own build, and so the host's asset table, never has them.
 */
function fixtureInputs(): Record<string, string> {
  if (process.env.QUORVEL_E2E_FIXTURES !== '1') return {};
  const folder = join(import.meta.dirname, 'fixtures');
  const pages = readdirSync(folder).filter((name) => name.endsWith('.html'));
  return Object.fromEntries(pages.map((name) => [`fixture-${name.slice(0, -'.html'.length)}`, join(folder, name)]));
}

const serviceOrigin = process.env.QUORVEL_SERVICE_ORIGIN || DEFAULT_SERVICE_ORIGIN;
// The update feed; the interface links to the downloads page on the same site.
const updateEndpoint = process.env.QUORVEL_UPDATE_ENDPOINT || DEFAULT_UPDATE_ENDPOINT;
if (new URL(updateEndpoint).protocol !== 'https:') {
  throw new Error(`QUORVEL_UPDATE_ENDPOINT must be an https URL, got '${updateEndpoint}'`);
}

/**
 * The host stamps a fresh nonce into every `__SCRIPT_NONCE__` of the start page and
 * allows exactly those in script-src, so only the entry module script carries one.
 */
function entryScriptNonce(): Plugin {
  return {
    name: 'quorvel-entry-script-nonce',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html) {
        const entry = /<script type="module"(?![^>]*\snonce=)/g;
        const count = html.match(entry)?.length ?? 0;
        if (count !== 1) throw new Error(`expected one module script in index.html, found ${count}`);
        return html.replace(entry, `<script type="module" nonce="${SCRIPT_NONCE}"`);
      },
    },
  };
}

/**
 * WebKitGTK reads woff2, so every @font-face (the interface typeface's and the
 * typesetter's) keeps only its woff2 sources; the woff and ttf copies never
 * reach the build. Runs after the stylesheets' imports are inlined.
 */
const woff2OnlyFonts: PostCssPlugin = {
  postcssPlugin: 'quorvel-woff2-only-fonts',
  AtRule: {
    'font-face': (rule) => {
      rule.walkDecls('src', (declaration) => {
        const woff2 = postcss.list
          .comma(declaration.value)
          .filter((source) => /format\(\s*["']?woff2["']?\s*\)/.test(source));
        if (woff2.length === 0) throw declaration.error('a font without a woff2 source');
        declaration.value = woff2.join(', ');
      });
    },
  },
};

/**
 * The interface's one font file is asked for from the start page's head, beside
 * the entry script: the browser finds it only once the stylesheet is in and
 * the first text is laid out, and the sign-in page would draw in a fallback
 * face first.
 */
function preloadFont(): Plugin {
  return {
    name: 'quorvel-preload-font',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, { bundle }) {
        const fonts = Object.keys(bundle ?? {}).filter((name) => /\/inter-latin-wght-normal-[^/]*\.woff2$/.test(name));
        if (fonts.length !== 1) throw new Error(`expected one interface font in the build, found ${fonts.length}`);
        const link = `<link rel="preload" href="/${fonts[0]}" as="font" type="font/woff2" crossorigin>`;
        return html.replace('<script type="module"', `${link}\n    <script type="module"`);
      },
    },
  };
}

const CLIENT_SOURCES = `${import.meta.dirname}/`;

/** Stylesheets and packages take effect when imported; the interface's own scripts only export. */
function hasImportSideEffects(id: string): boolean {
  return /\.css($|\?)/.test(id) || !id.startsWith(CLIENT_SOURCES) || id.includes('/node_modules/');
}

/** Writes /build.json beside the start page, with the values compiled into the code. */
function buildInfoAsset(): Plugin {
  return {
    name: 'quorvel-build-info',
    apply: 'build',
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: 'build.json', source: `${JSON.stringify(build)}\n` });
    },
  };
}

export default defineConfig({
  root: import.meta.dirname,
  publicDir: '../assets',
  plugins: [react(), entryScriptNonce(), preloadFont(), buildInfoAsset()],
  css: { postcss: { plugins: [woff2OnlyFonts] } },
  define: {
    __QUORVEL_VERSION__: JSON.stringify(build.version),
    __QUORVEL_REVISION__: JSON.stringify(build.revision),
    __QUORVEL_BUILT_AT__: JSON.stringify(build.builtAt),
    __QUORVEL_SERVICE_ORIGIN__: JSON.stringify(serviceOrigin),
    __QUORVEL_UPDATE_ENDPOINT__: JSON.stringify(updateEndpoint),
  },
  build: {
    outDir: 'dist',
    sourcemap: false,
    // WebKitGTK and Chromium both know <link rel="modulepreload">.
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    rollupOptions: {
      input: { index: join(import.meta.dirname, 'index.html'), ...fixtureInputs() },
      // The interface's own modules do nothing when imported (only their stylesheets do): a
      // barrel's re-export that the start chunk does not use then leaves its module out of that
      // chunk, and the signed-in shell and its parts go to the chunks that use them.
      treeshake: { moduleSideEffects: hasImportSideEffects },
    },
  },
  test: {
    environment: 'jsdom',
    // Dates are the user's local calendar; tests see the calendar of São Paulo.
    env: { TZ: 'America/Sao_Paulo' },
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
    restoreMocks: true,
    setupFiles: ['./test-setup.ts'],
  },
});
