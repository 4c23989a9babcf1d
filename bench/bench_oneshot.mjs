// One-shot commands, timed whole from outside: `parlavista-cli offline` and
// `parlavista-cli translate` on one chat line with the shipped lexicon, the
// second against a local endpoint stand-in that answers at once, beside the
// bare start-up of the same program (`--version`).
//
//   node bench/bench_oneshot.mjs [build/cli/parlavista-cli] [runs]
//
// Prints the median, lowest and highest wall time of each command in
// milliseconds (the machine's load moves them: compare medians of one run).
import { spawn } from 'node:child_process';
import { startMtEndpoint } from '../tests/stand-ins/mt_endpoint.mjs';

const cli = process.argv[2] ?? 'build/cli/parlavista-cli';
const runs = Number(process.argv[3] ?? 15);
const line = 'slt tu vx venir au donjon bouftou ce soir ?';

// Wall time of one run, from spawning the program to its exit.
function runOnce(args) {
  return new Promise((resolve, reject) => {
    const start = process.hrtime.bigint();
    const child = spawn(cli, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    child.stderr.on('data', (d) => (err += d));
    child.on('error', reject);
    child.on('exit', (code) => {
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      if (code !== 0) reject(new Error(`${cli} ${args.join(' ')} exited with ${code}: ${err}`));
      else resolve(ms);
    });
  });
}

async function time(name, args) {
  await runOnce(args);  // warm the page cache
  const times = [];
  for (let i = 0; i < runs; ++i) times.push(await runOnce(args));
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`${name.padEnd(22)} median ${median.toFixed(1)} ms   (${times[0].toFixed(1)} .. ${times.at(-1).toFixed(1)}, ${runs} runs)`);
}

const endpoint = await startMtEndpoint(({ q }) => q);
try {
  await time('start-up (--version)', ['--version']);
  await time('offline fr -> en', ['offline', '--from', 'fr', '--to', 'en', line]);
  await time('translate fr -> en', ['translate', '--from', 'fr', '--to', 'en', '--endpoint', endpoint.url, line]);
} finally {
  endpoint.close();
}
