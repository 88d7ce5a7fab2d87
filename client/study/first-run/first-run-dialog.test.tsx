import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { createIdempotencyKeys } from '../../core/services';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import { scriptedStudyApi } from '../testing';
import FirstRunDialog from './first-run-dialog';
import { takeRequestedTrack } from './requested-track';

function setup() {
  const script = scriptedStudyApi();
  const keys = createIdempotencyKeys({
    storage: createAppStorage(() => createMemoryStorage()),
    storageKey: (purpose) => purpose,
    newKey: () => 'k-1',
  });
  const onClose = vi.fn();
  render(<FirstRunDialog onClose={onClose} services={{ api: script.api, keys, userId: () => 'u-1' }} />);
  const field = screen.getByPlaceholderText('Ex: matemática do ENEM, inglês, React…');
  const createButton = () => screen.getByRole('button', { name: 'Criar minha trilha' }) as HTMLButtonElement;
  return { script, onClose, field, createButton };
}

describe('the first-run dialog', () => {
  it('fills the field from a suggestion, creates the track and starts its first lesson', async () => {
    const { script, onClose, field, createButton } = setup();
    expect(screen.getByRole('heading', { name: 'Você foi escolhido como jogador.' })).toBeTruthy();
    expect(document.activeElement).toBe(field);
    expect(createButton().disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Inglês técnico' }));
    expect((field as HTMLTextAreaElement).value).toBe('Inglês técnico');
    expect(screen.getByRole('button', { name: 'Inglês técnico' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.change(field, { target: { value: '  Inglês técnico  ' } });
    script.always('create', () => ({ id: 'trk-9', title: 'Inglês técnico' }));
    script.always('start-lesson', () => ({ operation_id: 'op-1', status: 'QUEUED' }));
    fireEvent.click(createButton());
    await act(async () => {});
    expect(script.calls).toEqual(['create Inglês técnico', 'start-lesson trk-9 k-1']);
    expect(script.sent[0]).toEqual({ title: 'Inglês técnico', topic: 'Inglês técnico' });
    expect(onClose).toHaveBeenCalledWith(true);
    expect(takeRequestedTrack((id) => id === 'trk-9')).toBe('trk-9');
  });

  it.each([
    ['the service’s message', new ApiError('Título longo demais.', 422), 'Título longo demais.'],
    ['the fallback without one', new Error(''), 'Falha ao criar a trilha.'],
  ])('a refused creation shows %s and lets the person try again', async (_name, error, text) => {
    const { script, onClose, field, createButton } = setup();
    fireEvent.change(field, { target: { value: 'React' } });
    script.always('create', () => {
      throw error;
    });
    fireEvent.click(createButton());
    await act(async () => {});
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(createButton().disabled).toBe(false);
    expect((field as HTMLTextAreaElement).value).toBe('React');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('"Pular" closes without creating', () => {
    const { script, onClose } = setup();
    fireEvent.click(screen.getByRole('button', { name: 'Pular' }));
    expect(onClose).toHaveBeenCalledWith(false);
    expect(script.calls).toEqual([]);
  });
});
