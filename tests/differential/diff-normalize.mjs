// Runs `parlavista-cli normalize --lang L` (L = auto, fr, en, es, pt) and
// `parlavista-cli detect` over a corpus and compares every line with the same
// steps done in JavaScript: language detection with the tables compiled into
// the engine (read from engine/src/normalize.cpp), dispatch, and the chat rule
// files applied by node's RegExp.
//   node diff-normalize.mjs PARLAVISTA_CLI ENGINE_DIR CORPUS.txt [CORPUS2.txt ...]
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { applyRow, parseRuleFile, splitLiteral, wellFormed } from './common.mjs';

const [cli, engineDir, ...corpora] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));

const literal = (text) => {
  const { source, flags } = splitLiteral(text);
  return new RegExp(source, flags);
};

// Detection tables, as compiled into the engine.
const source = readFileSync(join(engineDir, 'src', 'normalize.cpp'), 'utf8');
const characterTests = [...source.matchAll(/\{R"re\((\/.*?)\)re", (?:nullptr|R"re\((\/.*?)\)re"), LanguageCode::(\w+), ([\d.]+)\}/g)]
  .map((m) => ({ gate: literal(m[1]), inner: m[2] ? literal(m[2]) : null, language: m[3], bonus: Number(m[4]) }));
const wordLists = [...source.matchAll(/\{LanguageCode::(\w+), ([\d.]+), R"re\((\/.*?)\)re"\}/g)]
  .map((m) => ({ language: m[1], weight: Number(m[2]), regex: literal(m[3]) }));
if (characterTests.length !== 5 || wordLists.length !== 11) {
  throw new Error(`detection tables not found (${characterTests.length} character tests, ${wordLists.length} word lists)`);
}

function detect(text) {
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
}

async function loadTable(name) {
  const rows = parseRuleFile(readFileSync(join(engineDir, 'rules', `${name}.rules`), 'utf8'));
  const module = join(here, 'computed', `${name}.mjs`);
  const computed = existsSync(module) ? await import(pathToFileURL(module)) : {};
  return (text) => rows.reduce((t, row) => applyRow(row, t, computed), text);
}
const normalizers = {
  fr: await loadTable('french-chat'),
  en: await loadTable('english-chat'),
  es: await loadTable('iberian-chat-es'),
  pt: await loadTable('iberian-chat-pt'),
};

function normalizeChat(text, language) {
  let code = language === 'auto' ? detect(text) : language;
  if (!['fr', 'en', 'es'].includes(code)) code = 'pt';
  return { normalized: text === '' ? '' : normalizers[code](text), detectedLanguage: code };
}

function runCli(args, lines) {
  const r = spawnSync(cli, args, { input: lines.join('\n') + '\n', encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  if (r.status !== 0) {
    process.stderr.write(r.stderr);
    throw new Error(`${cli} ${args.join(' ')} exited with ${r.status}`);
  }
  return r.stdout.split('\n').slice(0, lines.length).map((l) => JSON.parse(l));
}

const lines = corpora.flatMap((f) => readFileSync(f, 'utf8').split('\n').filter((l, i, all) => !(l === '' && i === all.length - 1)));
let failed = 0;
const report = (what, line, node, cpp) => {
  failed++;
  if (failed <= 20) console.log(`MISMATCH (${what}) on ${JSON.stringify(line)}\n  node: ${JSON.stringify(node)}\n  c++ : ${JSON.stringify(cpp)}`);
};

const detected = runCli(['detect'], lines);
lines.forEach((line, i) => {
  if (detect(line) !== detected[i]) report('detect', line, detect(line), detected[i]);
});
const counts = { fr: 0, en: 0, es: 0, pt: 0 };
for (const language of ['auto', 'fr', 'en', 'es', 'pt']) {
  const actual = runCli(['normalize', '--lang', language], lines);
  lines.forEach((line, i) => {
    const expected = normalizeChat(line, language);
    if (language === 'auto') counts[expected.detectedLanguage]++;
    const e = { normalized: wellFormed(expected.normalized), detectedLanguage: expected.detectedLanguage };
    if (JSON.stringify(e) !== JSON.stringify(actual[i])) report(`--lang ${language}`, line, e, actual[i]);
  });
}
console.log(`${lines.length} lines; detected ${JSON.stringify(counts)}`);
console.log(failed ? `${failed} mismatches` : 'all agree');
process.exit(failed ? 1 : 0);
