export { authErrorMessage, SIGN_IN_FAILED, SIGN_UP_FAILED } from './auth-api';
export { NOTES_TOKEN, NOTES_USER, PER_ACCOUNT_PREFIXES } from './account-data';
export { INVALID_SESSION, parseSession, type Session, type SessionUser } from './session';
export { SessionContext, useSession, type SessionValue } from './session-context';
export { LOGOUT_NOT_SAVED, RESTORE_FAILED, SESSION_EXPIRED, SessionProvider } from './session-provider';
export {
  currentSession,
  currentToken,
  currentUserId,
  LOGIN_CANCELLED,
  storageUserId,
  type AuthAnswer,
} from './session-service';
