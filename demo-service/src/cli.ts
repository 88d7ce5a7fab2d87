import { parseArgs } from 'node:util';

export const USAGE = 'usage: demo-service [--host 127.0.0.1] [--port 8787] [--test]';

export interface CliOptions {
  host: string;
  /** 0 asks the system for a free port. */
  port: number;
  testMode: boolean;
}

export function parseCli(argv: string[]): CliOptions {
  const { values } = parseArgs({
    args: argv,
    strict: true,
    allowPositionals: false,
    options: {
      host: { type: 'string', default: '127.0.0.1' },
      port: { type: 'string', default: '8787' },
      test: { type: 'boolean', default: false },
    },
  });
  if (!/^\d{1,5}$/.test(values.port) || Number(values.port) > 65535) {
    throw new Error(`invalid --port: ${values.port}`);
  }
  if (values.host === '') throw new Error('invalid --host: empty');
  return { host: values.host, port: Number(values.port), testMode: values.test };
}
