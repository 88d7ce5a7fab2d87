import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { EmptyPanel, ErrorPanel, LoadingPanel, StaleBanner } from './status-panels';

/** The texts as read, one per element that holds text of its own, joined by blanks. */
const textOf = (element: Element) =>
  [...element.querySelectorAll('*')]
    .filter((e) => e.children.length === 0 && e.textContent?.trim())
    .map((e) => e.textContent?.trim())
    .join(' ');

describe('status panels', () => {
  it('draws the loading panel with its default message', () => {
    render(<LoadingPanel />);
    expect(textOf(screen.getByRole('status'))).toBe('◆ QUORVEL carregando Carregando seus dados…');
  });

  it('draws the error panel with heading, the fixed advice, the detail and a retry', async () => {
    const retry = vi.fn();
    render(<ErrorPanel detail="HTTP 503" onRetry={retry} />);
    const panel = screen.getByRole('alert');
    expect(textOf(panel)).toBe(
      '◆ QUORVEL erro de conexão Não foi possível carregar os dados. Verifique sua conexão e tente novamente. HTTP 503 Tentar novamente',
    );
    await userEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
    expect(retry).toHaveBeenCalledTimes(1);
  });

  it('leaves out what the error panel was not given', () => {
    render(<ErrorPanel heading="Falha ao carregar notas" />);
    expect(textOf(screen.getByRole('alert'))).toBe(
      '◆ QUORVEL erro de conexão Falha ao carregar notas Verifique sua conexão e tente novamente.',
    );
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('draws the empty panel with the default icon, heading and hint', () => {
    const { container } = render(<EmptyPanel heading="Nenhuma nota ainda" hint="Crie a primeira acima." />);
    expect(textOf(container)).toBe('◆ QUORVEL registro vazio ◈ Nenhuma nota ainda Crie a primeira acima.');
  });

  it.each<[string, Date | undefined, string]>([
    [
      'with the time of the data',
      new Date(2025, 2, 4, 9, 5),
      '⚠ Conexão instável: exibindo os últimos dados disponíveis (09:05). Tentando reconectar.',
    ],
    ['without a time', undefined, '⚠ Conexão instável: exibindo os últimos dados disponíveis. Tentando reconectar.'],
  ])('draws the stale banner %s', (_case, at, text) => {
    render(<StaleBanner at={at} />);
    expect(screen.getByRole('status').textContent).toBe(text);
  });

  it('offers "Tentar agora" on the stale banner when it can retry', async () => {
    const retry = vi.fn();
    render(<StaleBanner at={new Date(2025, 2, 4, 14, 30).getTime()} onRetry={retry} />);
    expect(screen.getByRole('status').textContent).toMatch(/\(14:30\)\. Tentando reconectar\. Tentar agora$/);
    await userEvent.click(screen.getByRole('button', { name: 'Tentar agora' }));
    expect(retry).toHaveBeenCalledTimes(1);
  });
});
