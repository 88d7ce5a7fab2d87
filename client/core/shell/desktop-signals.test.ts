import { afterEach, describe, expect, it } from 'vitest';
import { onWindowFocusChange } from '../host';
import { installFakeHost, type FakeHost } from '../host/testing/fake-host';
import { wireWindowFocus } from './desktop-signals';

let host: FakeHost;
let unwire: () => void = () => {};
afterEach(() => {
  unwire();
  host.uninstall();
});

describe('window focus from the host', () => {
  it('raises native:resume before focus on each gain, and nothing on a loss', () => {
    host = installFakeHost();
    const seen: string[] = [];
    const record = (event: Event) => seen.push(event.type);
    window.addEventListener('native:resume', record);
    window.addEventListener('focus', record);
    unwire = wireWindowFocus(onWindowFocusChange);

    host.emit('window:focus', { focused: false });
    expect(seen).toEqual([]);
    host.emit('window:focus', { focused: true });
    host.emit('window:focus', { focused: true });
    expect(seen).toEqual(['native:resume', 'focus', 'native:resume', 'focus']);

    window.removeEventListener('native:resume', record);
    window.removeEventListener('focus', record);
  });
});
