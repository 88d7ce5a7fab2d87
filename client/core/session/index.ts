export { parseSession, type Session, type SessionUser } from './session';
export { useSession, type SessionValue } from './session-context';
export { SessionProvider } from './session-provider';
export { SignedOutPage } from './signed-out-page';
