// The harness stands in for the host; these checks keep it faithful to the host's rules.
import { expect, test } from '../harness/fixtures.ts';
import { findCoveredControls } from '../harness/page-check.ts';

async function get(
  origin: string,
  path: string,
): Promise<{ status: number; type: string; policy: string; body: string }> {
  const res = await fetch(`${origin}${path}`);
  return {
    status: res.status,
    type: res.headers.get('content-type') ?? '',
    policy: res.headers.get('content-security-policy') ?? '',
    body: await res.text(),
  };
}

function scriptNonces(policy: string): string[] {
  const scriptSrc = policy.split(';').find((d) => d.trim().startsWith('script-src')) ?? '';
  return [...scriptSrc.matchAll(/'nonce-(\d+)'/g)].map((m) => m[1]!);
}

test.describe('static server', () => {
  test('serves the start page with one fresh script nonce matching its policy', async ({ stack }) => {
    const first = await get(stack.origin, '/');
    const second = await get(stack.origin, '/index.html');
    for (const page of [first, second]) {
      expect(page.status).toBe(200);
      expect(page.type).toMatch(/^text\/html/);
      expect(page.body, 'placeholder stamped').not.toContain('__SCRIPT_NONCE__');
      const nonces = scriptNonces(page.policy);
      expect(nonces, page.policy).toHaveLength(1);
      expect(page.body, "the entry script carries the policy's nonce").toContain(`nonce="${nonces[0]}"`);
      expect(page.policy).toMatch(new RegExp(`connect-src 'self' ${stack.service.origin}(;|$)`));
    }
    expect(scriptNonces(first.policy)[0]).not.toBe(scriptNonces(second.policy)[0]);
  });

  const paths: Array<[string, 'start page' | 'build.json']> = [
    ['/build.json', 'build.json'],
    ['/%62uild.json', 'build.json'],
    ['/build.json/', 'build.json'],
    ['/build.json?v=2', 'build.json'],
    ['/game', 'start page'],
    ['/assets/does-not-exist.js', 'start page'],
    // Decoded, this leaves the folder; it must not reach the file.
    ['/..%2f..%2f..%2f..%2f..%2f..%2f..%2f..%2fetc%2fpasswd', 'start page'],
  ];
  for (const [path, expected] of paths) {
    test(`resolves ${path} to the ${expected}`, async ({ stack }) => {
      const res = await get(stack.origin, path);
      expect(res.status).toBe(200);
      if (expected === 'build.json') {
        expect(res.type).toMatch(/^application\/json/);
        expect((JSON.parse(res.body) as { version: string }).version).toBe(stack.buildInfo.version);
      } else {
        expect(res.type).toMatch(/^text\/html/);
        expect(res.body).toMatch(/<div id="root">/);
      }
    });
  }
});

test.describe('fake host', () => {
  // Calls posted straight from the page, with ids the interface never uses.
  const cases: Array<
    [string, 'main' | 'focus', string, object, { ok: boolean; value?: unknown; error?: string; code?: string }]
  > = [
    ['an unknown command', 'main', 'format_disk', {}, { ok: false, error: 'Unknown command', code: 'unknown_command' }],
    ['a command of another window', 'focus', 'read_session', {}, { ok: false, error: 'Not permitted', code: 'denied' }],
    [
      'an unknown focus action',
      'focus',
      'focus_widget_action',
      { action: 'fly' },
      { ok: false, error: 'Unknown action', code: 'invalid_arguments' },
    ],
    ['app_info', 'focus', 'app_info', {}, { ok: true, value: { name: 'Quorvel', version: '1.0.11' } }],
    [
      'a link with credentials',
      'main',
      'open_external',
      { url: 'https://a:b@example.com' },
      { ok: false, error: 'Invalid external link', code: 'invalid_arguments' },
    ],
    [
      'an http link off localhost',
      'main',
      'open_external',
      { url: 'http://example.com' },
      { ok: false, error: 'Invalid external link', code: 'invalid_arguments' },
    ],
    [
      'an http link on localhost',
      'main',
      'open_external',
      { url: 'http://localhost:3000/x' },
      { ok: true, value: null },
    ],
  ];
  for (const [name, label, command, args, expected] of cases) {
    test(`answers ${name} (${label} window) like the host`, async ({ openApp }) => {
      const { page } = await openApp({
        host: { session: null },
        initScript: label === 'focus' ? "window.__QUORVEL_WINDOW__ = 'focus';" : undefined,
      });
      const reply = await page.evaluate(
        `new Promise((resolve) => {
          const id = 900001;
          window.addEventListener("message", (e) => {
            if (e.data && e.data.quorvel === "reply" && e.data.id === id) resolve(e.data);
          });
          window.postMessage({ quorvel: "call", id, command: ${JSON.stringify(command)}, args: ${JSON.stringify(args)} }, location.origin);
        })`,
      );
      expect(reply).toEqual({ quorvel: 'reply', id: 900001, ...expected });
    });
  }
});

test.describe('page check', () => {
  test('a control scrolled out of an inner scroll area is out of view; one under another element is covered', async ({
    page,
  }) => {
    await page.setContent(`
      <div style="height: 100px; overflow: auto">
        <p style="height: 300px; margin: 0">Conversa</p>
        <button id="scrolled">ouvir</button>
      </div>
      <div style="height: 200px; background: #333">Sugestões</div>
      <button id="covered" style="position: absolute; top: 400px">Salvar</button>
      <div style="position: absolute; top: 390px; height: 60px; width: 300px; background: #555">Aviso</div>
    `);
    const covered = await page.evaluate(findCoveredControls);
    expect(covered).toHaveLength(1);
    expect(covered[0]).toContain('"Salvar" is covered by');
  });
});
