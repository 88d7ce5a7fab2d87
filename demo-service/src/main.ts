import { buildApp } from './app.ts';
import { type CliOptions, parseCli, USAGE } from './cli.ts';
import { DEMO_ACCOUNT, DEMO_OPERATOR, DEMO_SUPPORT } from './state.ts';

async function main(): Promise<void> {
  let options: CliOptions;
  try {
    options = parseCli(process.argv.slice(2));
  } catch (error) {
    console.error(`${(error as Error).message}\n${USAGE}`);
    process.exit(2);
  }

  const app = await buildApp({ testMode: options.testMode });
  await app.listen({ host: options.host, port: options.port });
  const address = app.server.address();
  const port = typeof address === 'object' && address ? address.port : options.port;
  const host = options.host.includes(':') ? `[${options.host}]` : options.host;
  // `make run` shows this line to whoever wants to try the app; it comes before
  // the listening line so that whoever waits for that one has it already.
  if (!options.testMode) {
    console.log(`demo sign-in: ${DEMO_ACCOUNT.email} / ${DEMO_ACCOUNT.password}`);
    console.log(`demo sign-in: ${DEMO_OPERATOR.email} / ${DEMO_OPERATOR.password} (console: every capability)`);
    console.log(`demo sign-in: ${DEMO_SUPPORT.email} / ${DEMO_SUPPORT.password} (console: audit log only)`);
  }
  // Scripts wait for this exact line and read the port from it.
  console.log(`listening on http://${host}:${port}`);
  if (options.testMode) console.error('test mode: /__test controls are enabled');

  const stop = () => {
    app.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.once('SIGINT', stop);
  process.once('SIGTERM', stop);
}

main().catch((error: unknown) => {
  console.error(`demo-service failed: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
