// Applies a rule file to every line of a corpus with node's RegExp and with the
// C++ rule runner (rx-probe), and fails on any line where they differ.
//   node diff-rules.mjs RX_PROBE FILE.rules CORPUS.txt [CORPUS2.txt ...]
// Rows with computed replacements (@name) use the JavaScript versions exported
// by computed/<file name without .rules>.mjs.
import { existsSync, readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { applyRow, parseRuleFile, runProbe, wellFormed } from './common.mjs';

const [probe, ruleFile, ...corpora] = process.argv.slice(2);
const rows = parseRuleFile(readFileSync(ruleFile, 'utf8'));
const here = dirname(fileURLToPath(import.meta.url));
const computedModule = join(here, 'computed', basename(ruleFile).replace(/\.rules$/, '.mjs'));
const computed = existsSync(computedModule) ? await import(pathToFileURL(computedModule)) : {};

const lines = corpora.flatMap((f) => readFileSync(f, 'utf8').split('\n').filter((l, i, all) => !(l === '' && i === all.length - 1)));
const dir = mkdtempSync(join(tmpdir(), 'rx-rules-'));
const corpus = join(dir, 'corpus.txt');
writeFileSync(corpus, lines.join('\n') + '\n');
const actual = runProbe(probe, ['rules', ruleFile, corpus]).split('\n').slice(0, lines.length).map((l) => JSON.parse(l));

let failed = 0;
lines.forEach((line, i) => {
  let text = line;
  const trace = [];
  for (const row of rows) {
    const next = applyRow(row, text, computed);
    if (next !== text) trace.push(`  line ${row.line}: ${JSON.stringify(next)}`);
    text = next;
  }
  if (wellFormed(text) !== actual[i]) {
    failed++;
    if (failed <= 20) {
      console.log(`MISMATCH on ${JSON.stringify(line)}`);
      console.log(`  node: ${JSON.stringify(text)}`);
      console.log(`  c++ : ${JSON.stringify(actual[i])}`);
      console.log(trace.join('\n'));
    }
  }
});
console.log(`${basename(ruleFile)}: ${rows.length} rows over ${lines.length} lines`);
console.log(`${lines.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
