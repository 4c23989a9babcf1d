// The chat prefix split and the term pattern of the translation layer, done by
// node's RegExp and by translate-probe, must agree on every line.
//   node diff-translate-pieces.mjs TRANSLATE_PROBE PREFIX_CORPUS TERM_CASES
import { readFileSync } from 'node:fs';
import { runProbe, splitLiteral } from './common.mjs';

const [probe, prefixCorpus, termCases] = process.argv.slice(2);
const linesOf = (f) => readFileSync(f, 'utf8').split('\n').filter((l, i, all) => !(l === '' && i === all.length - 1));
const regexOf = (literal) => {
  const { source, flags } = splitLiteral(literal);
  return new RegExp(source, flags);
};
let failed = 0;
const compare = (what, input, node, cpp) => {
  if (JSON.stringify(node) !== JSON.stringify(cpp)) {
    failed++;
    if (failed <= 20) console.log(`MISMATCH (${what}) on ${JSON.stringify(input)}\n  node: ${JSON.stringify(node)}\n  c++ : ${JSON.stringify(cpp)}`);
  }
};

// Chat prefixes: trim, then the time-and-speaker prefix, else the slash command.
const patterns = JSON.parse(runProbe(probe, ['patterns']));
const prefixPatterns = [regexOf(patterns.chatLinePrefix), regexOf(patterns.slashCommand)];
const prefixLines = linesOf(prefixCorpus);
const prefixOut = runProbe(probe, ['prefix', prefixCorpus]).split('\n');
prefixLines.forEach((text, i) => {
  const line = text.trim();
  let split = ['', line];
  for (const re of prefixPatterns) {
    const m = line.match(re);
    if (m) {
      split = [m[0], line.slice(m[0].length).trim()];
      break;
    }
  }
  compare('prefix', text, split, JSON.parse(prefixOut[i]));
});

// The term pattern, built from the term as its definition says.
const escapeRegExp = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const termLines = linesOf(termCases);
const termOut = runProbe(probe, ['term', termCases]).split('\n');
termLines.forEach((line, i) => {
  const tab = line.indexOf('\t');
  const term = line.slice(0, tab), text = line.slice(tab + 1);
  const re = new RegExp('(?:^|\\b)' + escapeRegExp(term) + '(?=\\s|$|[-.,?!/])', 'gi');
  const spans = [...text.matchAll(re)].map((m) => [m.index, m.index + m[0].length]);
  compare('term', line, spans, JSON.parse(termOut[i]));
});

console.log(`${prefixLines.length} prefix lines, ${termLines.length} term cases`);
console.log(failed ? `${failed} failed` : 'all passed');
process.exit(failed ? 1 : 0);
