import assert from 'node:assert/strict';
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { after, describe, it } from 'node:test';
import { parseCli } from '../src/cli.ts';

describe('parseCli', () => {
  it('defaults to 127.0.0.1:8787 without test mode', () => {
    assert.deepEqual(parseCli([]), { host: '127.0.0.1', port: 8787, testMode: false });
  });

  const valid: Array<[string[], { host: string; port: number; testMode: boolean }]> = [
    [['--port', '0'], { host: '127.0.0.1', port: 0, testMode: false }],
    [['--port=9000', '--test'], { host: '127.0.0.1', port: 9000, testMode: true }],
    [['--host', '0.0.0.0', '--port', '65535'], { host: '0.0.0.0', port: 65535, testMode: false }],
  ];
  for (const [argv, expected] of valid) {
    it(`accepts ${argv.join(' ')}`, () => assert.deepEqual(parseCli(argv), expected));
  }

  const invalid = [['--port', '65536'], ['--port', '-1'], ['--port', '80a'], ['--port', ''], ['--verbose'], ['extra']];
  for (const argv of invalid) {
    it(`rejects ${JSON.stringify(argv)}`, () => assert.throws(() => parseCli(argv)));
  }
});

const MAIN = fileURLToPath(new URL('../src/main.ts', import.meta.url));

/** Starts the real program and waits for its listening line. */
async function startService(args: string[]): Promise<{ child: ChildProcess; origin: string; output: () => string }> {
  const child = spawn(process.execPath, ['--import', 'tsx', MAIN, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  after(() => {
    child.kill('SIGTERM');
  });
  let output = '';
  child.stdout!.setEncoding('utf8');
  const origin = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no listening line: ${output}`)), 20_000);
    child.stdout!.on('data', (chunk: string) => {
      output += chunk;
      const match = /^listening on (http:\/\/127\.0\.0\.1:(\d+))$/m.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]!);
      }
    });
    child.once('exit', (code) => reject(new Error(`exited with ${code}: ${output}`)));
  });
  return { child, origin, output: () => output };
}

describe('the program', () => {
  it('picks a free port with --port 0, serves the API and stops on SIGTERM', async () => {
    const { child, origin, output } = await startService(['--port', '0']);
    assert.notEqual(new URL(origin).port, '0');
    // Printed once for whoever wants to try the app; scripts grep for the prefix.
    const demoLines = output()
      .split('\n')
      .filter((line) => line.startsWith('demo sign-in:'));
    assert.deepEqual(demoLines, [
      'demo sign-in: demo@quorvel.app / quorvel-demo',
      'demo sign-in: operador@quorvel.app / quorvel-operador (console: every capability)',
      'demo sign-in: suporte@quorvel.app / quorvel-suporte (console: audit log only)',
    ]);
    const res = await fetch(`${origin}/api/v1/auth/config`);
    assert.deepEqual(await res.json(), { signup_enabled: true });
    // Without --test the controls do not exist.
    const reset = await fetch(`${origin}/__test/reset`, { method: 'POST' });
    assert.equal(reset.status, 404);
    child.kill('SIGTERM');
    const [code] = await once(child, 'exit');
    assert.equal(code, 0);
  });

  it('exposes the controls with --test', async () => {
    const { origin, output } = await startService(['--port', '0', '--test']);
    assert.ok(!output().includes('demo sign-in:'), 'test runs print no credentials');
    const set = await fetch(`${origin}/__test/config`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ signup_enabled: false }),
    });
    assert.equal(set.status, 200);
    const res = await fetch(`${origin}/api/v1/auth/config`);
    assert.deepEqual(await res.json(), { signup_enabled: false });
  });

  it('exits with status 2 on a bad argument', async () => {
    const child = spawn(process.execPath, ['--import', 'tsx', MAIN, '--port', 'nope'], { stdio: 'ignore' });
    const [code] = await once(child, 'exit');
    assert.equal(code, 2);
  });
});
