// The command line shared by the overlay's benchmarks: the program first,
// then options. Ends the process with a usage line when the program is missing.
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';

export function overlayArgs(usage) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 ? args[at + 1] : fallback;
  };
  const binary = resolve(args[0] ?? '');
  if (!args[0] || !existsSync(binary)) {
    console.error(`usage: ${usage}`);
    process.exit(2);
  }
  return {
    args,
    option,
    binary,
    minibrowser: option('--minibrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'),
    pageDir: resolve(option('--page', join(dirname(binary), '../ui/page'))),
  };
}

// A fresh home for every program the benchmark starts, with no settings or
// caches of another run: made here, set in this process's environment, and
// returned for removal at the end.
export function freshHome(prefix) {
  const home = mkdtempSync(join(tmpdir(), prefix));
  process.env.HOME = home;
  process.env.XDG_CACHE_HOME = join(home, '.cache');
  process.env.XDG_DATA_HOME = join(home, '.local/share');
  process.env.XDG_CONFIG_HOME = join(home, '.config');
  return home;
}
