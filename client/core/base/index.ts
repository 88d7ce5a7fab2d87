// The floor of the core: window events and error reporting, used by every layer above.
export { AUTH_UNAUTHORIZED, NATIVE_BACK, NATIVE_ERROR, NATIVE_PAUSE, NATIVE_RESUME, raiseUnauthorized } from './events';
export { errorMessage, reportError } from './report-error';
export { dayMonth, hourMinute, localDateKey, twoDigits } from './calendar';
export { afterNextPaint } from './after-next-paint';
export { nextStepLimit } from './stepped-drawing';
