export {
  apiClient,
  createApiClient,
  request,
  requireUserId,
  type ApiClient,
  type RequestFunction,
  type RequestOptions,
} from './api-client';
export { isRecord, listOf, numberOr, recordOf } from './answer-shape';
export {
  ApiError,
  NETWORK_FAILURE,
  NO_ANSWER_STATUS,
  NO_SESSION_USER,
  SERVICE_TIMEOUT,
  serviceErrorText,
  SESSION_CHANGED,
  SESSION_CHANGED_STATUS,
  statusOf,
} from './api-error';
export { API_BASE_URL } from './config';
export { detailText, errorAnswerText } from './error-text';
export { REQUEST_TIMEOUT_MS, type Timers } from './exchange';
export {
  createDirectRequest,
  directRequest,
  type DirectOptions,
  type DirectRequest,
  type DirectRequestOptions,
} from './direct-request';
export { fetchPublicConfig, type PublicConfig } from './public-config';
export { sessionToken, sessionUserId, setSessionSource, type SessionSource } from './session-source';
export { apiPath, query, segment, UnsafePathSegment, type SegmentValue } from './path-segment';
