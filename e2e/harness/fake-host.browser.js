// In-page stand-in for the desktop host, installed before any page script.
// It answers the same {quorvel:"call"} messages the host's relay answers, with
// the same {quorvel:"reply"} shape, so the interface runs unchanged in a plain
// browser. Kept as plain JavaScript: it is sent to the page as text.
//
// config: {
//   session: object | null        stored session (read_session answers its JSON text); once the
//                                 page writes or deletes it, the tab keeps that across reloads,
//                                 as the desktop secret store keeps it across restarts
//   notificationPermission: "granted" | "denied" | "default"
//   permissionAnswer: "granted" | "denied"   what request_notification_permission answers
//   update: { version, date?, body? } | null   what check_update offers (each check hands out a
//                                 new handle); null or absent: the running version is current
//   answers: { [command]: {value} | {error, code?} }  fixed answers that replace the built-in ones
//                                 (code: one of the host's error codes, "failed" when absent)
// }
// Failures carry the host's stable error code beside the text, as the relay sends them.
// Page-side handle: window.__fakeHost = { calls, grants(), vault(), saved(), setAnswer(command, answer), emit(name, payload) };
// saved() lists each file save_file accepted: { name, private, openAfter, size, type, text } (size, type and
// text once the blob was read; text only for files up to 64 KiB).
// grants() maps each command the fake knows to the windows allowed to call it.

// eslint-disable-next-line @typescript-eslint/no-unused-vars -- called by the script fake-host.ts builds around this source
function installQuorvelFakeHost(config) {
  'use strict';

  const MAIN_ONLY = [
    'read_session',
    'write_session',
    'delete_session',
    'schedule_focus',
    'set_focus_widget',
    'restart_app',
    'check_update',
    'install_update',
    'release_update',
    'open_external',
    'notification_permission',
    'request_notification_permission',
    'show_notification',
    'save_file',
  ];
  const GRANTS = {
    main: new Set([...MAIN_ONLY, 'app_info', 'window_state']),
    focus: new Set(['focus_widget_action', 'start_window_drag', 'app_info', 'window_state']),
  };
  // Commands whose host handlers come with later work.
  const NOT_AVAILABLE = new Set([]);
  const FOCUS_ACTIONS = new Set(['open', 'seal', 'abort', 'hide']);
  const DAY_MS = 86400000;

  // The vault outlives a reload of the tab (not a new browser context).
  const VAULT_KEY = '__quorvelFakeVault';
  function loadVault() {
    try {
      const kept = window.sessionStorage.getItem(VAULT_KEY);
      if (kept !== null) return JSON.parse(kept).text;
    } catch {
      // No tab storage: start from the configuration.
    }
    return config.session ? JSON.stringify(config.session) : null;
  }
  function keepVault(text) {
    state.sessionText = text;
    try {
      window.sessionStorage.setItem(VAULT_KEY, JSON.stringify({ text }));
    } catch {
      // The vault then lasts as long as the page.
    }
  }

  const state = {
    sessionText: loadVault(),
    notificationPermission: config.notificationPermission || 'default',
    answers: Object.assign({}, config.answers),
    // Handles of offered updates not yet released.
    updates: new Set(),
    nextUpdate: 1,
  };
  const calls = [];
  const saved = [];
  const SAVED_TEXT_LIMIT = 65536;
  // The blobs behind this page's object URLs, so that a saved file is read in
  // memory: fetching a blob: URL would break the page's connect-src policy.
  const blobsByUrl = new Map();
  const createObjectURL = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (object) => {
    const url = createObjectURL(object);
    if (object instanceof Blob) blobsByUrl.set(url, object);
    return url;
  };

  function fail(code, message) {
    throw Object.assign(new Error(message), { code });
  }

  // The host's rule: https, or http on localhost; never a user name or password.
  function isOpenableLink(text) {
    let url;
    try {
      url = new URL(text);
    } catch {
      return false;
    }
    if (url.username || url.password) return false;
    return url.protocol === 'https:' || (url.protocol === 'http:' && url.hostname === 'localhost');
  }

  const handlers = {
    read_session: () => state.sessionText,
    write_session: (args) => {
      if (typeof args.value !== 'string') fail('invalid_arguments', 'Invalid arguments');
      if (new TextEncoder().encode(args.value).length > 16384) fail('invalid_arguments', 'Session too large');
      keepVault(args.value);
      return null;
    },
    delete_session: () => {
      keepVault(null);
      return null;
    },
    restart_app: () => null,
    check_update: () => {
      if (!config.update) return null;
      const handle = state.nextUpdate++;
      state.updates.add(handle);
      return {
        handle,
        version: config.update.version,
        currentVersion: '1.0.11',
        date: config.update.date || '2026-01-15T12:00:00Z',
        body: config.update.body || '',
      };
    },
    install_update: (args) => {
      if (!state.updates.has(args.handle)) fail('failed', 'Unknown update');
      return null;
    },
    release_update: (args) => {
      if (!state.updates.delete(args.handle)) fail('failed', 'Unknown update');
      return null;
    },
    // The host's rules for the alert deadline; the calls themselves are what tests read.
    schedule_focus: (args) => {
      if (args.deadline === null) return null;
      if (!Number.isInteger(args.deadline)) fail('invalid_arguments', 'Invalid deadline');
      const ahead = args.deadline - Date.now();
      if (ahead <= 0 || ahead > DAY_MS) fail('invalid_arguments', 'Invalid deadline');
      return null;
    },
    set_focus_widget: (args) => {
      if (typeof args.active !== 'boolean') fail('invalid_arguments', 'Invalid arguments');
      return null;
    },
    focus_widget_action: (args) => {
      if (!FOCUS_ACTIONS.has(args.action)) fail('invalid_arguments', 'Unknown action');
      return null;
    },
    start_window_drag: () => null,
    open_external: (args) => {
      if (typeof args.url !== 'string' || !isOpenableLink(args.url)) {
        fail('invalid_arguments', 'Invalid external link');
      }
      return null;
    },
    notification_permission: () => state.notificationPermission,
    request_notification_permission: () => {
      state.notificationPermission = config.permissionAnswer || 'granted';
      return state.notificationPermission;
    },
    show_notification: () => {
      if (state.notificationPermission !== 'granted') fail('denied', 'Notifications are not permitted');
      return null;
    },
    // The host's rules: an object URL of this page's origin and a name that keeps a base name.
    save_file: (args) => {
      if (typeof args.url !== 'string' || typeof args.name !== 'string') fail('invalid_arguments', 'Invalid arguments');
      if (!args.url.startsWith('blob:' + window.location.origin + '/')) {
        fail('invalid_arguments', 'Not an object URL of the app');
      }
      const base = [...args.name]
        .filter((c) => c.charCodeAt(0) >= 0x20 && c.charCodeAt(0) !== 0x7f)
        .join('')
        .split(/[\\/]/)
        .pop()
        .replace(/^[.\s]+/, '')
        .trim();
      if (!base) fail('invalid_arguments', 'Invalid file name');
      const entry = { name: base, private: args.private === true, openAfter: args.openAfter === true };
      saved.push(entry);
      // The page releases the URL later; read what it holds while it is valid.
      const known = blobsByUrl.get(args.url);
      (known ? Promise.resolve(known) : fetch(args.url).then((response) => response.blob()))
        .then(async (blob) => {
          entry.size = blob.size;
          entry.type = blob.type;
          if (blob.size <= SAVED_TEXT_LIMIT) entry.text = await blob.text();
        })
        .catch(() => {
          entry.size = -1;
        });
      return null;
    },
    app_info: () => ({ name: 'Quorvel', version: '1.0.11' }),
    window_state: () => ({
      focused: document.hasFocus(),
      visible: document.visibilityState === 'visible',
      width: window.innerWidth,
      height: window.innerHeight,
    }),
  };

  function answer(command, args) {
    const label = window.__QUORVEL_WINDOW__ === 'focus' ? 'focus' : 'main';
    const known = command in handlers || NOT_AVAILABLE.has(command);
    if (!known) fail('unknown_command', 'Unknown command');
    if (!GRANTS[label].has(command)) fail('denied', 'Not permitted');
    const fixed = state.answers[command];
    if (fixed) {
      if ('error' in fixed) fail(fixed.code || 'failed', fixed.error);
      return fixed.value;
    }
    if (NOT_AVAILABLE.has(command)) fail('not_available', 'Not available');
    return handlers[command](args);
  }

  function isCall(data) {
    return (
      typeof data === 'object' &&
      data !== null &&
      data.quorvel === 'call' &&
      typeof data.id === 'number' &&
      typeof data.command === 'string' &&
      (data.args === undefined || (typeof data.args === 'object' && data.args !== null && !Array.isArray(data.args)))
    );
  }

  window.addEventListener('message', (event) => {
    if (event.source !== window || !isCall(event.data)) return;
    const { id, command } = event.data;
    const args = event.data.args || {};
    calls.push({ command, args });
    let reply;
    try {
      // The real relay hands over JSON text that it parses, so nothing but JSON values crosses.
      const value = JSON.parse(JSON.stringify(answer(command, args) ?? null));
      reply = { quorvel: 'reply', id, ok: true, value };
    } catch (error) {
      const message = String(error && error.message ? error.message : error);
      reply = { quorvel: 'reply', id, ok: false, error: message, code: (error && error.code) || 'internal' };
    }
    // The host answers asynchronously; so does the fake.
    setTimeout(() => window.postMessage(reply, window.location.origin), 0);
  });

  window.__QUORVEL_TEST_HOST__ = true;
  window.__fakeHost = {
    calls,
    grants() {
      const known = [...Object.keys(handlers), ...NOT_AVAILABLE];
      return Object.fromEntries(
        known.map((command) => [command, Object.keys(GRANTS).filter((label) => GRANTS[label].has(command))]),
      );
    },
    vault: () => state.sessionText,
    saved: () => saved.map((entry) => Object.assign({}, entry)),
    setAnswer(command, fixed) {
      if (fixed === null) Reflect.deleteProperty(state.answers, command);
      else state.answers[command] = fixed;
    },
    emit(name, payload) {
      window.postMessage({ quorvel: 'event', name, payload }, window.location.origin);
    },
  };
}
