// Runs the end-to-end suite in one process: starts the demo service, builds and
// serves the interface, launches Chromium, then loads the test files.
// Usage: node --import tsx run.ts [name filter...]   e.g. `npm test -- native-check`
import { readdirSync } from "node:fs";
import { after } from "node:test";
import { pathToFileURL } from "node:url";
import { join } from "node:path";
import { harness, startHarness, stopHarness } from "./harness/harness.ts";
import { E2E_DIR } from "./harness/paths.ts";

const filters = process.argv.slice(2);
const testsDir = join(E2E_DIR, "tests");
const files = readdirSync(testsDir)
  .filter((name) => name.endsWith(".test.ts"))
  .filter((name) => filters.length === 0 || filters.some((filter) => name.includes(filter)))
  .sort();
if (files.length === 0) {
  console.error(`no test file matches ${filters.join(", ")}`);
  process.exit(1);
}

// Leave no service behind if the run is interrupted.
for (const signal of ["SIGINT", "SIGTERM"] as const) {
  process.once(signal, () => {
    void stopHarness().finally(() => process.exit(130));
  });
}
process.once("exit", () => {
  try {
    harness().service.stop();
  } catch {
    // Already stopped.
  }
});

await startHarness();
after(stopHarness);

for (const name of files) await import(pathToFileURL(join(testsDir, name)).href);
