/** The service base URL: the origin fixed at build time followed by "/api/v1". */
export function serviceBaseUrl(origin: string): string {
  const trimmed = origin.endsWith('/') ? origin.slice(0, -1) : origin;
  return `${trimmed}/api/v1`;
}

export const API_BASE_URL = serviceBaseUrl(__QUORVEL_SERVICE_ORIGIN__);
