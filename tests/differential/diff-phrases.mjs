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
import { runProbe, splitLiteral, wellFormed } from './common.mjs';
import * as renderFunctions from './computed/phrase-patterns.mjs';

const [probe, tableFile, ...corpora] = process.argv.slice(2);
const targets = ['fr', 'en', 'es', 'pt'];

const escapeRegExp = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const ACH = '(?:achievements?|succ[eéèê]s|logros?|sucessos?)';
const ACH_FIRST = '(?:succ[eéèê]s|achievements?|logros?|sucessos?)';

function buildAchievementPattern(terms) {
  const t = terms.map(escapeRegExp).join('|');
  return new RegExp(`\\b(?:${ACH_FIRST}\\s+(?:${t})(?:\\s+${ACH})?|(?:${t})\\s+${ACH}|(?:${t}))\\b`, 'gi');
}

function buildAchievementPairPattern(first, second) {
  const f = first.map(escapeRegExp).join('|');
  const s = second.map(escapeRegExp).join('|');
  const p = ACH_FIRST;
  return new RegExp(
    `\\b(?:${p}\\s+)?(?:${f})(?:\\s*(?:et|and|y|e|\\/|,|\\+)\\s*)(?:${p}\\s+)?(?:${s})(?:\\s+(?:achievements?|succ[eéèê]s|logros?|sucessos?))?\\b`,
    'gi',
  );
}

function loadTable(text) {
  const rows = [];
  for (const line of text.split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const r = JSON.parse(line);
    if (r.row !== rows.length + 1) throw new Error(`row ${r.row} out of sequence`);
    let regex;
    if (r.pattern !== undefined) {
      const { source, flags } = splitLiteral(r.pattern);
      regex = new RegExp(source, flags);
    } else if (r.terms) regex = buildAchievementPattern(r.terms);
    else regex = buildAchievementPairPattern(r.pair[0], r.pair[1]);
    const groupCount = new RegExp(`${regex.source}|`).exec('').length - 1;
    let render = null;
    if (r.render !== undefined) {
      render = renderFunctions[r.render];
      if (!render) throw new Error(`row ${r.row}: no JavaScript version of ${r.render}`);
    }
    rows.push({ ...r, regex, groupCount, render });
  }
  return rows;
}

// "$1", "$2"... of a fixed rendering replaced by the groups that took part.
function expandGroups(rendering, groups) {
  return rendering.replace(/\$(\d)(\d?)/g, (m, a, b) => {
    let n = Number(a);
    let rest = b;
    if (b !== '' && Number(a + b) >= 1 && Number(a + b) <= groups.length) { n = Number(a + b); rest = ''; }
    if (n >= 1 && n <= groups.length && groups[n - 1] !== undefined) return groups[n - 1] + rest;
    return m;
  });
}

function renderingFor(row, match, groups, target) {
  if (row.render) {
    const set = row.render(match, groups.map((g) => g ?? ''));
    return set[target] || set.en || set.fr;
  }
  return expandGroups(row.map[target] || row.map.en || row.map.fr, groups);
}

// For each row in order: tested on the whole text; on a match every match is
// replaced (by its rendering, or by what insert returns).
function applyTable(rows, text, target, insert) {
  for (const row of rows) {
    row.regex.lastIndex = 0;
    if (!row.regex.test(text)) continue;
    row.regex.lastIndex = 0;
    text = text.replace(row.regex, (match, ...rest) => {
      const groups = rest.slice(0, row.groupCount);
      const rendering = renderingFor(row, match, groups, target);
      return insert ? insert(row, rendering) : rendering;
    });
    row.regex.lastIndex = 0;
  }
  return text;
}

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
