import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { BANNER_BOTTOM_VAR, ErrorBanner } from './error-banner';
import { reportError } from '../base/report-error';

const bannerBottom = () => document.documentElement.style.getPropertyValue(BANNER_BOTTOM_VAR);

describe('error banner', () => {
  it('shows the last error and tells pages where it ends until closed', async () => {
    render(<ErrorBanner />);
    expect(bannerBottom()).toBe('');
    act(() => reportError(new Error('Primeira falha.')));
    act(() => reportError('Segunda falha.'));
    expect(screen.getByRole('alert').textContent).toBe('Segunda falha.Fechar');
    expect(bannerBottom()).toMatch(/^\d+px$/);

    await userEvent.click(screen.getByRole('button', { name: 'Fechar' }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(bannerBottom()).toBe('');
  });
});
