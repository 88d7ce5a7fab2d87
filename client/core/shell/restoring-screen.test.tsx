import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import indexHtml from '../../index.html?raw';
import { RestoringScreen } from './restoring-screen';

describe('restoring screen', () => {
  it('shows the restoring status and the version footer, as index.html paints them before the script runs', () => {
    render(<RestoringScreen />);
    const status = screen.getByRole('status').textContent;
    expect(status).toBe('Restaurando sua sessão...');
    // The same text comes first from index.html, so the hand-over is seamless.
    const page = new DOMParser().parseFromString(indexHtml, 'text/html');
    expect(page.querySelector('#root > .qv-restoring')?.textContent).toBe(status);
    expect(screen.getByRole('note', { name: 'Versão do aplicativo' })).toBeTruthy();
  });
});
