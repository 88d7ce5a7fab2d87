import { apiClient, type ApiClient } from './api-client';
import { ApiError, NO_ANSWER_STATUS } from './api-error';

export const PUBLIC_CONFIG_TIMEOUT_MS = 15_000;

export interface PublicConfig {
  signupEnabled: boolean;
}

interface Options {
  api?: ApiClient;
  timeoutMs?: number;
}

/** GET /auth/config without any session header. Needs no sign-in. */
export async function fetchPublicConfig({
  api = apiClient,
  timeoutMs = PUBLIC_CONFIG_TIMEOUT_MS,
}: Options = {}): Promise<PublicConfig> {
  try {
    const body = await api.request<unknown>('/auth/config', { anonymous: true, timeoutMs });
    const enabled = typeof body === 'object' && body !== null && 'signup_enabled' in body && body.signup_enabled;
    return { signupEnabled: enabled === true };
  } catch (error) {
    // An answer's status is named; no answer at all keeps the request helper's own message.
    if (error instanceof ApiError && error.status !== NO_ANSWER_STATUS) {
      throw new Error(`API respondeu HTTP ${error.status}.`, { cause: error });
    }
    throw error;
  }
}
