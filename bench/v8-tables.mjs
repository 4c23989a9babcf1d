// V8's side of BM_TablesVsV8 (bench_tables_vs_v8.cpp): node runs the engine's
// chat tables exactly as written (tests/differential/tables.mjs) over every
// line of the corpora and prints, as one JSON object, the median CPU time
// per line in microseconds of each table.
//   node v8-tables.mjs CHAT_DIR CORPUS_DIR [REPETITIONS]
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  applyPhraseTable,
  loadChatTable,
  loadDetection,
  loadPhraseTable,
} from '../tests/differential/tables.mjs';

const [chatDir, corpusDir, repetitionsArg] = process.argv.slice(2);
const repetitions = Number(repetitionsArg ?? 7);

// The corpus lines, as the benchmark reads them: every non-empty line of every
// .txt file, files in name order.
const lines = readdirSync(corpusDir)
  .filter((f) => f.endsWith('.txt'))
  .sort()
  .flatMap((f) => readFileSync(join(corpusDir, f), 'utf8').split('\n'))
  .filter((l) => l !== '');

const phrases = loadPhraseTable(readFileSync(join(chatDir, 'rules', 'phrase-patterns.jsonl'), 'utf8'));
const tables = {
  'normalize-fr': await loadChatTable(chatDir, 'french-chat'),
  'normalize-es': await loadChatTable(chatDir, 'iberian-chat-es'),
  'normalize-pt': await loadChatTable(chatDir, 'iberian-chat-pt'),
  'phrases-fr': (text) => applyPhraseTable(phrases, text, 'fr'),
  'phrases-en': (text) => applyPhraseTable(phrases, text, 'en'),
  'phrases-es': (text) => applyPhraseTable(phrases, text, 'es'),
  'phrases-pt': (text) => applyPhraseTable(phrases, text, 'pt'),
  detect: loadDetection(chatDir),
};

// CPU time of this process in microseconds: the machine may be shared, and
// the C++ side reports CPU time too.
const cpu = () => {
  const { user, system } = process.cpuUsage();
  return user + system;
};

let sink = 0;
function pass(fn) {
  const start = cpu();
  for (const line of lines) {
    const out = fn(line);
    sink += out.length;
  }
  return (cpu() - start) / lines.length;
}

const result = { lines: lines.length };
for (const [name, fn] of Object.entries(tables)) {
  // Warm up until the optimizing compiler has settled (0.5 s of CPU time).
  const warmStart = cpu();
  while (cpu() - warmStart < 5e5) pass(fn);
  const times = [];
  for (let r = 0; r < repetitions; r++) times.push(pass(fn));
  times.sort((a, b) => a - b);
  result[name] = times[Math.floor(times.length / 2)];
}
result.sink = sink;
console.log(JSON.stringify(result));
