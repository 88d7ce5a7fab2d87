import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api';
import { transcribeVoice } from './voice-api';

function answer(status: number, body: unknown) {
  return vi.spyOn(window, 'fetch').mockResolvedValue(new Response(JSON.stringify(body), { status }));
}

describe('transcribeVoice', () => {
  it('posts the recording as the multipart field "audio", named "voice" and typed as recorded', async () => {
    const fetch = answer(200, { text: 'bom dia' });
    const signal = new AbortController().signal;
    const recording = new Blob([new Uint8Array([1, 2, 3])]);

    await expect(transcribeVoice(recording, 'audio/mp4', signal)).resolves.toBe('bom dia');

    expect(fetch).toHaveBeenCalledOnce();
    const [url, init] = fetch.mock.calls[0] ?? [];
    expect(String(url)).toMatch(/\/api\/v1\/voice\/transcribe$/);
    expect(init?.method).toBe('POST');
    // The request helper sends a signal of its own that follows the caller's.
    expect(init?.signal).toBeInstanceOf(AbortSignal);
    // The form sets its own content type, with the boundary.
    expect(new Headers(init?.headers).has('Content-Type')).toBe(false);
    const audio = (init?.body as FormData).get('audio') as File;
    expect([audio.name, audio.type, audio.size]).toEqual(['voice', 'audio/mp4', 3]);
  });

  it('fails with the service message', async () => {
    answer(413, { detail: 'Gravação grande demais.' });
    const failure = transcribeVoice(new Blob(['x']), 'audio/mp4', new AbortController().signal);
    await expect(failure).rejects.toBeInstanceOf(ApiError);
    await expect(failure).rejects.toThrow('Gravação grande demais.');
  });

  it('reads an answer without a text as nothing heard', async () => {
    answer(200, { text: 42 });
    await expect(transcribeVoice(new Blob(['x']), 'audio/mp4', new AbortController().signal)).resolves.toBe('');
  });
});
