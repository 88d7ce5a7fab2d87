// Build constants, replaced at compile time (see vite.config.ts).
declare const __QUORVEL_VERSION__: string;
declare const __QUORVEL_REVISION__: string;
declare const __QUORVEL_BUILT_AT__: string;
declare const __QUORVEL_SERVICE_ORIGIN__: string;
declare const __QUORVEL_UPDATE_ENDPOINT__: string;

interface Window {
  /** Set to "focus" by the host's start-up script in the focus window only. */
  __QUORVEL_WINDOW__?: string;
  /** Set by the end-to-end harness when its in-page fake host answers bridge calls. */
  __QUORVEL_TEST_HOST__?: boolean;
}
