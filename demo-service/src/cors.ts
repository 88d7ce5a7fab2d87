import type { FastifyCorsOptions } from '@fastify/cors';

/** The page origin of the desktop client's private scheme. */
export const APP_ORIGIN = 'quorvel://localhost';

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost']);

/**
 * Browsers may call the service from the desktop client's own origin and from
 * plain-http loopback pages (the interface served by a local dev or test
 * server). Any other origin gets no CORS headers, so its browser blocks it.
 */
export function isAllowedOrigin(origin: string | undefined): boolean {
  if (!origin) return false;
  if (origin === APP_ORIGIN) return true;
  let url: URL;
  try {
    url = new URL(origin);
  } catch {
    return false;
  }
  // An Origin header is scheme://host[:port] and nothing more.
  return url.protocol === 'http:' && LOOPBACK_HOSTS.has(url.hostname) && url.origin === origin;
}

export const corsOptions: FastifyCorsOptions = {
  origin: (origin, callback) => callback(null, isAllowedOrigin(origin)),
  methods: ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE'],
  allowedHeaders: ['Authorization', 'Content-Type'],
  maxAge: 600,
};
