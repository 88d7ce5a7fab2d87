export {
  apiClient,
  BLOB_TIMEOUT_MS,
  createApiClient,
  request,
  requestStream,
  requireUserId,
  type ApiClient,
  type EventStreamAnswer,
  type RequestFunction,
  type RequestOptions,
  type RequestStreamFunction,
  type StreamOptions,
  type StreamingApiClient,
} from './api-client';
export { MAX_EVENT_LENGTH, serverEventsOf, type ServerEvent } from './event-stream';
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
  STREAM_EVENT_TOO_LARGE,
} from './api-error';
export { API_BASE_URL } from './config';
export { detailText, errorAnswerText } from './error-text';
export { globalTimers, REQUEST_TIMEOUT_MS, type Timers } from './exchange';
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
