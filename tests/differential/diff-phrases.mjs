// Applies the chat phrase table to every line of the corpora, for every target
// language, with node's RegExp and with the C++ table (phrases-probe), in both
// ways the engine uses it (renderings inserted directly, and every match
// protected by a placeholder), and fails on any difference.
//   node diff-phrases.mjs PHRASES_PROBE TABLE.jsonl CORPUS.txt [CORPUS2.txt ...]
// Besides the corpus lines, every rendering and every achievement term of the
// table is run as an input of its own, so each row sees its own phrases.
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { runProbe, wellFormed } from './common.mjs';
import { applyPhraseTable as applyTable, loadPhraseTable as loadTable } from './tables.mjs';

const [probe, tableFile, ...corpora] = process.argv.slice(2);
const targets = ['fr', 'en', 'es', 'pt'];

function expected(rows, line) {
  const direct = {};
  const prot = {};
  for (const target of targets) {
    direct[target] = wellFormed(applyTable(rows, line, target));
    const pairs = [];
    const text = applyTable(rows, line, target, (row, rendering) => {
      pairs.push([row.row, wellFormed(rendering)]);
      return `ZzDofus${pairs.length - 1}zZ`;
    });
    prot[target] = { text: wellFormed(text), pairs };
  }
  return { direct, protected: prot };
}

const rows = loadTable(readFileSync(tableFile, 'utf8'));
if (rows.length !== 241) throw new Error(`expected 241 rows, found ${rows.length}`);

const lines = corpora.flatMap((f) => readFileSync(f, 'utf8').split('\n').filter((l, i, all) => !(l === '' && i === all.length - 1)));
for (const row of rows) {
  if (row.map) lines.push(...targets.map((t) => row.map[t]));
  if (row.terms) lines.push(...row.terms);
  if (row.pair) lines.push(...row.pair.flat(), `${row.pair[0][0]} et ${row.pair[1][0]}`, `${row.pair[0].at(-1)} / ${row.pair[1].at(-1)} achievements`);
}
const dir = mkdtempSync(join(tmpdir(), 'phrases-'));
const corpus = join(dir, 'corpus.txt');
writeFileSync(corpus, lines.join('\n') + '\n');
const actual = runProbe(probe, [tableFile, corpus]).split('\n').slice(0, lines.length).map((l) => JSON.stringify(JSON.parse(l)));

let failed = 0;
let changed = 0;
lines.forEach((line, i) => {
  const want = JSON.stringify(expected(rows, line));
  if (want !== actual[i]) {
    failed++;
    if (failed <= 20) {
      console.log(`MISMATCH on ${JSON.stringify(line)}`);
      console.log(`  node: ${want}`);
      console.log(`  c++ : ${actual[i]}`);
    }
  }
  if (JSON.parse(want).direct.en !== line) changed++;
});
console.log(`phrase table: ${rows.length} rows over ${lines.length} lines x ${targets.length} targets (${changed} lines rewritten for en)`);
console.log(`${lines.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
