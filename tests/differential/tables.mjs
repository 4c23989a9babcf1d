// The chat library's tables as node runs them: language detection (its tables
// read from chat/src/normalize.cpp), the chat rule files and the phrase
// table, each row applied by node's own RegExp exactly as written. Shared by
// the differential tests and by the benchmark that times V8 on the same rows.
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { applyRow, parseRuleFile, splitLiteral } from './common.mjs';
import * as renderFunctions from './computed/phrase-patterns.mjs';

const here = dirname(fileURLToPath(import.meta.url));

const literal = (text) => {
  const { source, flags } = splitLiteral(text);
  return new RegExp(source, flags);
};

// ---------------------------------------------------------------------------
// Language detection

// The detection tables, as compiled into the chat library.
export function loadDetection(chatDir) {
  const source = readFileSync(join(chatDir, 'src', 'normalize.cpp'), 'utf8');
  const characterTests = [...source.matchAll(/\{R"re\((\/.*?)\)re", (?:nullptr|R"re\((\/.*?)\)re"), LanguageCode::(\w+), ([\d.]+)\}/g)]
    .map((m) => ({ gate: literal(m[1]), inner: m[2] ? literal(m[2]) : null, language: m[3], bonus: Number(m[4]) }));
  const wordLists = [...source.matchAll(/\{LanguageCode::(\w+), ([\d.]+), R"re\((\/.*?)\)re"\}/g)]
    .map((m) => ({ language: m[1], weight: Number(m[2]), regex: literal(m[3]) }));
  if (characterTests.length !== 5 || wordLists.length !== 11) {
    throw new Error(`detection tables not found (${characterTests.length} character tests, ${wordLists.length} word lists)`);
  }
  return (text) => {
    if (!text.trim()) return 'fr';
    const lower = text.toLowerCase();
    const score = { fr: 0, en: 0, es: 0, pt: 0 };
    for (const t of characterTests) {
      if (t.gate.test(lower) && (!t.inner || t.inner.test(lower))) score[t.language] += t.bonus;
    }
    for (const w of wordLists) {
      const n = (lower.match(w.regex) || []).length;
      if (n) score[w.language] += n * w.weight;
    }
    let best = 'fr';
    for (const l of ['en', 'es', 'pt']) if (score[l] > score[best]) best = l;
    return best;
  };
}

// ---------------------------------------------------------------------------
// Chat rule files

// A chat rule file (rules/NAME.rules) as a function of the text: its
// rows applied in order, each on the output of the one before.
export async function loadChatTable(chatDir, name) {
  const rows = parseRuleFile(readFileSync(join(chatDir, 'rules', `${name}.rules`), 'utf8'));
  const module = join(here, 'computed', `${name}.mjs`);
  const computed = existsSync(module) ? await import(pathToFileURL(module)) : {};
  return (text) => rows.reduce((t, row) => applyRow(row, t, computed), text);
}

// ---------------------------------------------------------------------------
// The phrase table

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

// The rows of a phrase table file (JSON lines).
export function loadPhraseTable(text) {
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
export function applyPhraseTable(rows, text, target, insert) {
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
