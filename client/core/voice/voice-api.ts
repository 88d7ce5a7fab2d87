// The service call that turns a recording into text.
import { isRecord, request } from '../api';

export const TRANSCRIBE_PATH = '/voice/transcribe';

/** Sends the recording as the multipart field "audio" (file name "voice") and gives the text heard. */
export async function transcribeVoice(audio: Blob, type: string, signal: AbortSignal): Promise<string> {
  const form = new FormData();
  form.append('audio', audio.type === type ? audio : new Blob([audio], { type }), 'voice');
  const answer = await request<unknown>(TRANSCRIBE_PATH, { method: 'POST', body: form, signal });
  return isRecord(answer) && typeof answer.text === 'string' ? answer.text : '';
}
