// A small WAV body: espeak-ng's speech when the tool is installed, else a short
// tone of the same format so that a player has something real to play.
import { spawnSync } from 'node:child_process';

const SAMPLE_RATE = 16_000;

/** Mono 16-bit PCM of `samples` in a RIFF/WAVE container. */
export function wavOf(samples: Int16Array, rate = SAMPLE_RATE): Buffer {
  const data = Buffer.alloc(samples.length * 2);
  samples.forEach((sample, i) => data.writeInt16LE(sample, i * 2));
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

/** A quiet tone whose length follows the text (40 ms a word, 0.3 to 3 s). */
export function toneFor(text: string): Buffer {
  const words = text.split(/\s+/).filter(Boolean).length;
  const seconds = Math.min(3, Math.max(0.3, words * 0.04));
  const samples = new Int16Array(Math.round(seconds * SAMPLE_RATE));
  for (let i = 0; i < samples.length; i++)
    samples[i] = Math.round(3000 * Math.sin((2 * Math.PI * 440 * i) / SAMPLE_RATE));
  return wavOf(samples);
}

let espeak: boolean | undefined;

/** Speech for `text` in Brazilian Portuguese as WAV. */
export function speechFor(text: string): Buffer {
  espeak ??= spawnSync('espeak-ng', ['--version'], { stdio: 'ignore' }).status === 0;
  if (espeak) {
    const out = spawnSync('espeak-ng', ['-v', 'pt-br', '--stdout', text.slice(0, 4000)], {
      maxBuffer: 32 * 1024 * 1024,
    });
    if (out.status === 0 && out.stdout.length > 44) return out.stdout;
  }
  return toneFor(text);
}
