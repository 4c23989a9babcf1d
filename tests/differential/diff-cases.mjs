// Runs every case of a cases file through node's RegExp and through rx-probe,
// and fails on the first disagreement.
//   node diff-cases.mjs RX_PROBE CASES.json
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { runProbe, wellFormed } from './common.mjs';

const [probe, casesFile] = process.argv.slice(2);
const cases = expandCases(JSON.parse(readFileSync(casesFile, 'utf8')));

// Cases may build long inputs: {"repeat": [text, count]} instead of "input".
function expandCases(list) {
  return list.map((c) => (c.repeat ? { ...c, input: c.repeat[0].repeat(c.repeat[1]) + (c.suffix ?? '') } : c));
}

function evaluate(c) {
  let re;
  try {
    re = new RegExp(c.pattern, c.flags);
  } catch (e) {
    return { error: e.message };
  }
  switch (c.op) {
    case 'test': return re.test(c.input);
    case 'replace': return wellFormed(c.input.replace(re, c.replacement));
    case 'literal': return wellFormed(c.input.replace(re, () => c.replacement));
    case 'exec': {
      const out = [];
      let pos = 0;
      for (;;) {
        re.lastIndex = pos;
        const m = re.exec(c.input);
        if (!m) break;
        out.push({ index: m.index, groups: [...m].map((g) => (g === undefined ? null : wellFormed(g))) });
        if (!re.global) break;
        const end = m.index + m[0].length;
        pos = m[0].length === 0 ? end + 1 : end;
        if (pos > c.input.length) break;
      }
      return out;
    }
    default: throw new Error(`unknown op ${c.op}`);
  }
}

const dir = mkdtempSync(join(tmpdir(), 'rx-cases-'));
const file = join(dir, 'cases.json');
writeFileSync(file, JSON.stringify(cases));
const actual = JSON.parse(runProbe(probe, ['cases', file]));

let failed = 0;
let known = 0;
cases.forEach((c, i) => {
  const expected = evaluate(c);
  const got = actual[i];
  const nodeError = expected && typeof expected === 'object' && 'error' in expected;
  const cppError = got && typeof got === 'object' && !Array.isArray(got) && 'error' in got;
  let ok;
  if (nodeError || cppError) ok = (nodeError && cppError) || (cppError && c.cppRefuses);
  else ok = JSON.stringify(expected) === JSON.stringify(got);
  if (!ok && c.knownDifference) {
    known++;
    console.log(`known difference ${c.name}: ${c.knownDifference}`);
  } else if (!ok) {
    failed++;
    console.log(`MISMATCH ${c.name ?? i}: /${c.pattern}/${c.flags} ${c.op} ${JSON.stringify(c.input).slice(0, 200)}`);
    console.log(`  node: ${JSON.stringify(expected).slice(0, 400)}`);
    console.log(`  c++ : ${JSON.stringify(got).slice(0, 400)}`);
  }
});
console.log(`${cases.length - failed - known} passed, ${failed} failed, ${known} skipped`);
process.exit(failed ? 1 : 0);
