// Batch runs timed whole from outside: `parlavista-cli` reading many chat
// lines on standard input and writing one answer per line, beside node
// running the same tables (tests/differential/tables.mjs) over the same lines
// as a whole process of its own, reading the same file and writing its
// answers to standard output. Both pay their start-up, their loading and
// their output; the input is long enough for the per-line cost to dominate.
//
//   node bench/bench_batch.mjs [build/cli/parlavista-cli] [lines] [runs]
//
// Prints, per table, each side's median wall time per line in microseconds
// (the two run in turn) and the ratio node / parlavista-cli.
import { spawn } from 'node:child_process';
import { mkdtempSync, openSync, readFileSync, readdirSync, rmSync, writeFileSync, closeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const chatDir = join(root, 'chat');
const corpusDir = join(root, 'tests', 'differential', 'corpus');

// node's side, run as its own process: `bench_batch.mjs --node TABLE FILE`.
if (process.argv[2] === '--node') {
  const [table, file] = process.argv.slice(3);
  const { applyPhraseTable, loadChatTable, loadDetection, loadPhraseTable } = await import(
    '../tests/differential/tables.mjs'
  );
  let fn;
  if (table.startsWith('phrases-')) {
    const rows = loadPhraseTable(readFileSync(join(chatDir, 'rules', 'phrase-patterns.jsonl'), 'utf8'));
    const target = table.slice('phrases-'.length);
    fn = (text) => applyPhraseTable(rows, text, target);
  } else if (table === 'detect') {
    fn = loadDetection(chatDir);
  } else {
    fn = await loadChatTable(chatDir, table);
  }
  const out = [];
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (line !== '') out.push(JSON.stringify(fn(line)));
  }
  process.stdout.write(out.join('\n') + '\n');
} else {
  const cli = process.argv[2] ?? join(root, 'build', 'cli', 'parlavista-cli');
  const count = Number(process.argv[3] ?? 50000);
  const runs = Number(process.argv[4] ?? 5);

  // The corpus lines, repeated up to `count` lines.
  const corpus = readdirSync(corpusDir)
    .filter((f) => f.endsWith('.txt'))
    .sort()
    .flatMap((f) => readFileSync(join(corpusDir, f), 'utf8').split('\n'))
    .filter((l) => l !== '');
  const lines = Array.from({ length: count }, (_, i) => corpus[i % corpus.length]);
  const dir = mkdtempSync(join(tmpdir(), 'parlavista-batch-'));
  const input = join(dir, 'lines.txt');
  writeFileSync(input, lines.join('\n') + '\n');

  const wall = (command, args) =>
    new Promise((resolve, reject) => {
      const stdin = openSync(input, 'r');
      const start = process.hrtime.bigint();
      const child = spawn(command, args, { stdio: [stdin, 'ignore', 'inherit'] });
      child.on('error', reject);
      child.on('exit', (code) => {
        closeSync(stdin);
        const us = Number(process.hrtime.bigint() - start) / 1e3;
        if (code !== 0) reject(new Error(`${command} ${args.join(' ')} exited with ${code}`));
        else resolve(us / count);
      });
    });
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

  const tables = [
    ['french-chat', ['normalize', '--lang', 'fr']],
    ['iberian-chat-es', ['normalize', '--lang', 'es']],
    ['iberian-chat-pt', ['normalize', '--lang', 'pt']],
    ['phrases-fr', ['phrases', '--target', 'fr']],
    ['phrases-en', ['phrases', '--target', 'en']],
    ['detect', ['detect']],
  ];
  console.log(`${count} lines, ${runs} runs each, wall time per line (µs), medians`);
  for (const [table, args] of tables) {
    const ours = [];
    const theirs = [];
    for (let r = 0; r < runs; r++) {
      ours.push(await wall(cli, args));
      theirs.push(await wall(process.execPath, [fileURLToPath(import.meta.url), '--node', table, input]));
    }
    const a = median(ours);
    const b = median(theirs);
    console.log(`${table.padEnd(16)} parlavista-cli ${a.toFixed(2)}  node ${b.toFixed(2)}  ratio ${(b / a).toFixed(1)}x`);
  }
  rmSync(dir, { recursive: true });
}
