// Runs the intelligibility heuristics (assess-probe) over chat corpora and
// compares every report with the same steps done in JavaScript: cleaning,
// tokens, classification and signals by node's RegExp and String methods, the
// word sets as compiled into the engine (read from chat_word_sets.cpp), the
// known vocabulary rebuilt from the names and entries the probe prints, and the
// normalization done by `parlavista-cli normalize`.
//   node diff-assess.mjs ASSESS_PROBE PARLAVISTA_CLI WORD_SETS_CPP ASSETS_DIR CORPUS.txt [CORPUS2.txt ...]
import { deepStrictEqual } from 'node:assert';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const [probe, cli, wordSetsFile, assets, ...corpora] = process.argv.slice(2);

function run(program, args, input) {
  const r = spawnSync(program, args, { input, encoding: 'utf8', maxBuffer: 512 * 1024 * 1024 });
  if (r.status !== 0) {
    process.stderr.write(r.stderr);
    throw new Error(`${program} ${args.join(' ')} exited with ${r.status}`);
  }
  return r.stdout;
}

// The three word sets as compiled into the engine.
const wordSetsSource = readFileSync(wordSetsFile, 'utf8');
function wordSet(name, count) {
  const m = wordSetsSource.match(new RegExp(`${name} = \\{([^}]*)\\};`));
  const words = new Set([...m[1].matchAll(/"([^"]*)"/g)].map((w) => w[1]));
  if (words.size !== count) throw new Error(`${name}: ${words.size} words, expected ${count}`);
  return words;
}
const abbreviations = wordSet('ChatAbbreviationList', 93);
const slang = wordSet('SlangList', 143);
const functionWords = wordSet('FunctionWordList', 374);

// Known vocabulary, rebuilt from what the probe read, then compared with its own.
const dump = JSON.parse(run(probe, ['vocabulary', assets]));
const vocabulary = new Set();
const words = (form) => form.toLowerCase().split(/[\s,'-]+/);
for (const name of dump.whole) vocabulary.add(name.toLowerCase());
for (const name of dump.words) for (const w of words(name)) if (w) vocabulary.add(w);
for (const entry of dump.entries.slice(0, 4000)) {
  for (const form of entry) {
    if (form && form.length <= 40) for (const w of words(form)) if (w.length >= 3) vocabulary.add(w);
  }
}
deepStrictEqual(dump.vocabulary.slice().sort(), [...vocabulary].sort(), 'known vocabulary');
if (dump.entries.length <= 4000) throw new Error('the lexicon should hold more than 4000 entries');

const PREFIX = /^\[\d{1,2}:\d{2}(?::\d{2})?\](?:\s*\([^)]+\))?(?:\s*(?:de|à|to|from)\s+)?(?:\s*\[?[a-zA-Z0-9À-ÿ_\-]+\]?\s*:)\s*/i;
const SLASH = /^\/(?:w\s+(?:"[^"]+"|\'[^\']+\'|\*[^*]+\*|\S+)|r|c|t|i|p|g|k|a|b|s|m)\s+/i;

const clean = (text) =>
  text.trim()
    .replace(PREFIX, '')
    .replace(SLASH, '')
    .replace(/\[\s*-?\d+\s*,\s*-?\d+\s*\]/g, ' ')
    .replace(/\[[^\]]+\]/g, ' ')
    .replace(/%[a-zA-Z0-9_]+%/g, ' ');

function assess(text, source, normalized, detectedLanguage, machineResult, target) {
  if (!text.trim()) {
    return { isIncomprehensible: false, score: 0, reasons: [], unknownTokens: [], detectedLanguage: source === 'auto' ? 'fr' : source };
  }
  const tokens = normalized.toLowerCase()
    .replace(/\b(?:c|d|j|l|m|n|s|t|qu)['’](?=[a-zà-ÿ])/gi, '')
    .replace(/['’](?:s|t|ll|re|ve|m|d)\b/gi, '')
    .split(/[^a-z0-9à-ÿ]+/i)
    .filter((t) => t && !/^\d+$/.test(t));
  if (!tokens.length) return { isIncomprehensible: false, score: 0, reasons: [], unknownTokens: [], detectedLanguage };
  let score = 0;
  const count = { slang: 0, consonant: 0, elongation: 0, fragment: 0 };
  const listed = [];
  for (const t of tokens) {
    if (abbreviations.has(t) || functionWords.has(t) || vocabulary.has(t)) continue;
    if (slang.has(t)) count.slang++;
    else if (t.length >= 3 && !/[aeiouyàáâãäèéêëìíîïòóôõöùúûü]/i.test(t)) count.consonant++;
    else if (/(.)\1{2,}/.test(t)) count.elongation++;
    else if (t.length === 1 && !['a', 'à', 'y', 'o', 'e', 'i', 'u'].includes(t)) count.fragment++;
    else if (/[a-z].*\d|\d.*[a-z]/i.test(t) && !/^(?:\d+[mk]+|f[123]|fri[123]|b[1-8]|t[1-9]\d?|[1-9]e)$/i.test(t)) score += 1.5;
    else continue;
    listed.push(t);
  }
  const reasons = [];
  if (count.slang >= 2) { score += 2 * count.slang; reasons.push(`ultra_slang(${count.slang})`); }
  else if (count.slang === 1 && tokens.length <= 5) { score += 2; reasons.push('dense_short_slang'); }
  if (count.consonant >= 1) { score += 2 * count.consonant; reasons.push(`unrecognized_consonant_sms(${count.consonant})`); }
  if (count.elongation >= 1) { score += 1.5 * count.elongation; reasons.push(`character_elongation(${count.elongation})`); }
  if (count.fragment >= 2) { score += 1.5 * count.fragment; reasons.push(`broken_sms_fragments(${count.fragment})`); }
  if (typeof machineResult === 'string' && machineResult && target && detectedLanguage !== target) {
    const resultWords = new Set(machineResult.toLowerCase().split(/[^a-z0-9à-ÿ]+/i).filter((w) => w.length >= 2));
    const leftovers = listed.filter((t) => resultWords.has(t) && !abbreviations.has(t) && !vocabulary.has(t));
    if (leftovers.length >= 2) { score += 1.5 * leftovers.length; reasons.push(`gtx_untranslated_tokens(${leftovers.join(',')})`); }
  }
  return {
    isIncomprehensible: score >= 3.5,
    score: Math.round(score * 100) / 100,
    reasons,
    unknownTokens: [...new Set(listed)],
    detectedLanguage,
  };
}

const lines = corpora.flatMap((file) => readFileSync(file, 'utf8').split('\n').filter((l) => l !== ''));
let checked = 0;
let fired = 0;
for (const source of ['auto', 'fr', 'en', 'es', 'pt']) {
  const cleaned = lines.map(clean);
  const normalized = run(cli, ['normalize', '--lang', source], cleaned.join('\n') + '\n')
    .split('\n').slice(0, lines.length).map((l) => JSON.parse(l));
  for (const target of ['fr', 'en']) {
    const inputs = lines.flatMap((line) => [[line, null], [line, line]]);
    const got = run(probe, ['assess', assets, source, target], inputs.map((i) => JSON.stringify(i)).join('\n') + '\n')
      .split('\n').slice(0, inputs.length).map((l) => JSON.parse(l));
    inputs.forEach(([text, mt], i) => {
      const n = normalized[Math.floor(i / 2)];
      const expected = assess(text, source, n.normalized, n.detectedLanguage, mt, target);
      try {
        deepStrictEqual(got[i], expected);
      } catch {
        console.error(`source ${source}, target ${target}, machine result ${JSON.stringify(mt)}: ${JSON.stringify(text)}`);
        console.error(`  C++:        ${JSON.stringify(got[i])}`);
        console.error(`  JavaScript: ${JSON.stringify(expected)}`);
        process.exit(1);
      }
      checked++;
      if (expected.reasons.length) fired++;
    });
  }
}
console.log(`${checked} reports agree (${fired} with reasons), known vocabulary of ${vocabulary.size} words agrees`);
