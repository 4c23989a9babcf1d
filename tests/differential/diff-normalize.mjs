// Runs `parlavista-cli normalize --lang L` (L = auto, fr, en, es, pt) and
// `parlavista-cli detect` over a corpus and compares every line with the same
// steps done in JavaScript: language detection with the tables compiled into
// the chat library (read from chat/src/normalize.cpp), dispatch, and the chat rule
// files applied by node's RegExp.
//   node diff-normalize.mjs PARLAVISTA_CLI CHAT_DIR CORPUS.txt [CORPUS2.txt ...]
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { wellFormed } from './common.mjs';
import { loadChatTable, loadDetection } from './tables.mjs';

const [cli, chatDir, ...corpora] = process.argv.slice(2);
const detect = loadDetection(chatDir);
const normalizers = {
  fr: await loadChatTable(chatDir, 'french-chat'),
  en: await loadChatTable(chatDir, 'english-chat'),
  es: await loadChatTable(chatDir, 'iberian-chat-es'),
  pt: await loadChatTable(chatDir, 'iberian-chat-pt'),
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
