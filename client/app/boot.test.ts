import { describe, expect, it } from 'vitest';
import { boot, BOOT_FAILED } from './boot';

describe('boot', () => {
  it('writes the failure into the page with role "alert" when it cannot start', () => {
    document.body.innerHTML = '';
    boot(null);
    expect(document.body.getAttribute('role')).toBe('alert');
    expect(document.body.textContent).toBe(`${BOOT_FAILED}elemento "root" ausente`);
    document.body.removeAttribute('role');
  });
});
