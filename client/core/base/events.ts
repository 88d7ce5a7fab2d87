// Window events shared across the app (plain DOM events on the window object).
export const NATIVE_ERROR = 'native:error';
export const NATIVE_RESUME = 'native:resume';
export const NATIVE_BACK = 'native:back';
export const NATIVE_PAUSE = 'native:pause';
export const AUTH_UNAUTHORIZED = 'auth:unauthorized';

/** Asks for a sign-out because the service no longer accepts the session (401). */
export function raiseUnauthorized(target: EventTarget = window): void {
  target.dispatchEvent(new CustomEvent(AUTH_UNAUTHORIZED, { detail: { status: 401 } }));
}
