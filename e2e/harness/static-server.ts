import { randomInt } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, resolve, sep } from 'node:path';

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
};

async function isFile(path: string): Promise<boolean> {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

function decodePath(raw: string): string {
  try {
    return decodeURIComponent(raw);
  } catch {
    // Keep what decodes; a broken escape stays as it was.
    return raw.replace(/%[0-9A-Fa-f]{2}/g, (escape) => {
      try {
        return decodeURIComponent(escape);
      } catch {
        return '\uFFFD';
      }
    });
  }
}

/**
 * Resolves a request path the way the host resolves it in its asset table:
 * the exact name, else name + ".html", else name + "/index.html", else the
 * start page. Returns the file's path inside `root`.
 */
export async function resolveAsset(root: string, urlPath: string): Promise<string> {
  let name = urlPath.endsWith('/') ? urlPath.slice(0, -1) : urlPath;
  name = decodePath(name).replace(/^\//, '');
  if (name === '') name = 'index.html';
  const base = resolve(root);
  for (const candidate of [name, `${name}.html`, `${name}/index.html`]) {
    const full = resolve(base, candidate);
    // The asset table has no way out of itself; neither may a path here.
    if (!full.startsWith(base + sep)) continue;
    if (await isFile(full)) return full;
  }
  return join(base, 'index.html');
}

export interface PolicyOptions {
  /** Origin of the service the interface talks to. */
  serviceOrigin: string;
}

/** The content policy the host sends with HTML, for a page served over loopback http. */
export function contentPolicy(serviceOrigin: string, scriptNonces: string[], styleNonces: string[]): string {
  const withNonces = (sources: string[], nonces: string[]) => [...sources, ...nonces.map((n) => `'nonce-${n}'`)];
  const directives: Array<[string, string[]]> = [
    ['default-src', ["'self'"]],
    ['script-src', withNonces(["'self'"], scriptNonces)],
    ['style-src', withNonces(["'self'", "'unsafe-inline'"], styleNonces)],
    ['img-src', ["'self'", 'data:', 'blob:', 'https:']],
    ['font-src', ["'self'", 'data:']],
    ['connect-src', ["'self'", serviceOrigin]],
    ['media-src', ["'self'", 'blob:', serviceOrigin]],
    ['frame-src', ["'self'", 'about:']],
    ['object-src', ["'none'"]],
    ['base-uri', ["'self'"]],
  ];
  return directives.map(([name, sources]) => `${name} ${sources.join(' ')}`).join('; ');
}

/** Replaces each placeholder with its own fresh decimal nonce. */
function stampNonces(html: string, placeholder: string, nonces: string[]): string {
  return html.replaceAll(placeholder, () => {
    const nonce = String(randomInt(1, 2 ** 47));
    nonces.push(nonce);
    return nonce;
  });
}

/** The host's lesson widget page (host/src/core/widget_frame.hpp): its own document and policy, never a nonce. */
export const WIDGET_FRAME_PATH = '/lesson-widget';
const WIDGET_FRAME_POLICY =
  "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; " +
  "img-src data:; font-src data:; base-uri 'none'; form-action 'none'";
const WIDGET_FRAME_DOCUMENT = `<!doctype html><html><head><meta charset="utf-8"></head><body><script>
addEventListener('message', function take(event) {
  if (event.source !== parent || typeof event.data !== 'string') return;
  removeEventListener('message', take);
  document.open();
  document.write(event.data);
  document.close();
});
</script></body></html>
`;

export interface StaticServer {
  origin: string;
  close(): Promise<void>;
}

/** Serves a built interface over http://127.0.0.1:<free port> with the host's path and policy rules. */
export async function startStaticServer(root: string, { serviceOrigin }: PolicyOptions): Promise<StaticServer> {
  const server: Server = createServer((request, response) => {
    void (async () => {
      try {
        if (request.method !== 'GET' && request.method !== 'HEAD') {
          response.writeHead(405).end();
          return;
        }
        const path = (request.url ?? '/').split(/[?#]/, 1)[0]!;
        if (path === WIDGET_FRAME_PATH) {
          response.writeHead(200, {
            'content-type': 'text/html; charset=utf-8',
            'cache-control': 'no-store',
            'content-security-policy': WIDGET_FRAME_POLICY,
          });
          response.end(request.method === 'HEAD' ? undefined : WIDGET_FRAME_DOCUMENT);
          return;
        }
        const file = await resolveAsset(root, path);
        const type = CONTENT_TYPES[extname(file).toLowerCase()] ?? 'application/octet-stream';
        const headers: Record<string, string> = { 'content-type': type, 'cache-control': 'no-store' };
        let body: Buffer | string = await readFile(file);
        if (file.endsWith('.html')) {
          const scripts: string[] = [];
          const styles: string[] = [];
          body = stampNonces(
            stampNonces(body.toString('utf8'), '__SCRIPT_NONCE__', scripts),
            '__STYLE_NONCE__',
            styles,
          );
          headers['content-security-policy'] = contentPolicy(serviceOrigin, scripts, styles);
        }
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
      } catch (error) {
        response.writeHead(500, { 'content-type': 'text/plain' }).end(String(error));
      }
    })();
  });
  await new Promise<void>((resolveListen) => server.listen(0, '127.0.0.1', resolveListen));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise<void>((resolveClose) => {
        server.closeAllConnections();
        server.close(() => resolveClose());
      }),
  };
}
