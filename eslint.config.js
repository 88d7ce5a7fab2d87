// Lint for the TypeScript of the interface, the demo service and the end-to-end
// tests. For the interface it also enforces the import direction: app →
// features → core, features meet only through index.ts, and inside the core
// each floor imports only from the floors below it.
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import js from '@eslint/js';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const CLIENT = join(import.meta.dirname, 'client');

// Every top-level folder of the interface except these is a feature.
const NOT_FEATURES = new Set(['app', 'fixtures', 'core', 'scripts', 'node_modules', 'dist']);
const FEATURES = readdirSync(CLIENT, { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && !entry.name.startsWith('.') && !NOT_FEATURES.has(entry.name))
  .map((entry) => entry.name);

// The core's own floors, bottom first: a folder imports only from floors below its own.
const CORE_FLOORS = [
  ['base', 'storage', 'theme'],
  ['api', 'host', 'ui'],
  ['session', 'live', 'media'],
  ['services', 'voice'],
  ['shell'],
];
const CORE_FOLDERS = readdirSync(join(CLIENT, 'core'), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);
const floorOf = (folder) => CORE_FLOORS.findIndex((floor) => floor.includes(folder));
const unplaced = CORE_FOLDERS.filter((folder) => floorOf(folder) < 0);
if (unplaced.length > 0)
  throw new Error(`place client/core/${unplaced.join(', client/core/')} on a floor in eslint.config.js`);

const coreZones = CORE_FOLDERS.map((folder) => ({
  target: `./core/${folder}`,
  from: CORE_FOLDERS.filter((other) => other !== folder && floorOf(other) >= floorOf(folder)).map(
    (other) => `./core/${other}`,
  ),
  message: `core/${folder} may import only from the floors below it: ${CORE_FLOORS.slice(0, floorOf(folder)).flat().join(', ') || 'none'}.`,
})).filter((zone) => zone.from.length > 0);

const layerZones = [
  // The core knows nothing above it.
  {
    target: './core',
    from: ['./app', './fixtures', ...FEATURES.map((f) => `./${f}`)],
    message: 'core must not import app, a fixture page or a feature.',
  },
  // The end-to-end fixture pages stand beside app: they reach features through index.ts.
  ...FEATURES.map((f) => ({
    target: './fixtures',
    from: `./${f}`,
    except: ['./index.ts'],
    message: `import ${f} through its index.ts.`,
  })),
  ...coreZones,
  // Features never reach into the composition root.
  ...FEATURES.map((f) => ({
    target: `./${f}`,
    from: ['./app', './fixtures'],
    message: 'a feature must not import app or a fixture page.',
  })),
  // A feature reaches another only through that feature's index.ts.
  ...FEATURES.flatMap((f) =>
    FEATURES.filter((other) => other !== f).map((other) => ({
      target: `./${f}`,
      from: `./${other}`,
      except: ['./index.ts'],
      message: `import ${other} through its index.ts.`,
    })),
  ),
];

export default tseslint.config(
  {
    ignores: ['**/dist/**', '**/node_modules/**', 'build/**', 'build-*/**', 'e2e/.out/**', 'e2e/test-results/**'],
  },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    rules: {
      '@typescript-eslint/consistent-type-imports': ['error', { fixStyle: 'inline-type-imports' }],
      '@typescript-eslint/no-explicit-any': 'error',
      // A leading underscore marks a parameter that is there only for its position or its side effect.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  // The interface: browser code with React, and its import direction.
  {
    files: ['client/**/*.{ts,tsx}'],
    languageOptions: { globals: globals.browser },
    plugins: { 'import-x': importX, 'react-hooks': reactHooks },
    settings: {
      // no-cycle follows imports only into files it knows how to parse.
      'import-x/extensions': ['.ts', '.tsx', '.js'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js'] })],
    },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      'import-x/no-restricted-paths': ['error', { basePath: CLIENT, zones: layerZones }],
      'import-x/no-cycle': ['error', { ignoreExternal: true }],
      'no-console': ['error', { allow: ['error', 'warn'] }],
    },
  },
  // Node programs: the demo service, the test harness, build and lint configuration.
  {
    files: ['demo-service/**', 'e2e/**', '*.config.{js,ts}', 'client/*.config.{js,ts}', 'client/scripts/**'],
    languageOptions: { globals: globals.node },
  },
  {
    files: ['demo-service/**', 'e2e/**'],
    rules: {
      // Service routes read `request.user` after the auth guard set it, and tests index
      // what they have just checked; "!" is the plain way to say so there.
      '@typescript-eslint/no-non-null-assertion': 'off',
    },
  },
  // The fake host runs inside the page.
  {
    files: ['e2e/**/*.browser.js'],
    languageOptions: { globals: globals.browser },
  },
);
