// Counts the spans the translation pipeline protects in a text file, one line
// at a time: run over text that is not about the game, every span is a name
// or phrase taken where none was meant. Compare two builds or two lexicons by
// running it on each.
//
// Usage: node bench/protected_spans.mjs <parlavista-cli> <assets folder> <text file>
//          [--from fr] [--to en] [--lines]
//
// Prints one JSON object: lines read, lines with a protected span, spans in
// all. With --lines, also each line's working text as sent for translation
// (protected spans shown as ⟦n⟧), for the lines that have any.
//
// The lines go through `parlavista-cli translate` against a local endpoint
// that answers each text with its placeholders renamed, so that none is put
// back and each shows in the answer. A line that is itself one lexicon term
// is answered without a request and not counted.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { startMtEndpoint } from '../tests/stand-ins/mt_endpoint.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const [, value] = args.splice(at, 2);
  return value;
};
const from = option('--from', 'fr');
const to = option('--to', 'en');
const listLines = args.includes('--lines');
const [cli, assets, file] = args.filter((a) => a !== '--lines');
if (!file) {
  console.error('usage: node bench/protected_spans.mjs <parlavista-cli> <assets folder> <text file> ' +
    '[--from fr] [--to en] [--lines]');
  process.exit(2);
}

// Chat lines are one line each: blank lines are skipped.
const lines = readFileSync(file, 'utf8').split('\n').filter((line) => line.trim() !== '');
const placeholder = /ZzDofus(\d+)zZ/g;
const server = await startMtEndpoint(({ q }) => q.replace(placeholder, '⟦$1⟧'));

const answers = await new Promise((resolve, reject) => {
  const child = spawn(cli, ['translate', '--endpoint', server.url, '--assets', assets, '--from', from, '--to', to]);
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => (out += d));
  child.stderr.on('data', (d) => (err += d));
  child.on('error', reject);
  child.on('close', (code) => (code === 0 ? resolve(out.trimEnd().split('\n').map((l) => JSON.parse(l)))
    : reject(new Error(`parlavista-cli exited with ${code}: ${err}`))));
  child.stdin.end(lines.join('\n') + '\n');
});
await server.close();

const result = { file, from, to, lines: lines.length, linesWithSpans: 0, spans: 0, failed: 0 };
const shown = [];
answers.forEach((answer, i) => {
  if (answer === null) {
    result.failed++;
    return;
  }
  const spans = (answer.match(/⟦\d+⟧/g) ?? []).length;
  if (spans === 0) return;
  result.linesWithSpans++;
  result.spans += spans;
  if (listLines) shown.push({ line: lines[i], sent: answer });
});
if (listLines) result.shown = shown;
console.log(JSON.stringify(result, null, listLines ? 1 : 0));
