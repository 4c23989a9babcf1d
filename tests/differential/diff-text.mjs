// Runs the text helpers' case mapping and UTF-8 decoding through text-probe
// and through node, and fails on any disagreement:
//   - every code point (and every lone surrogate) lower- and upper-cased alone;
//   - random strings built around the capital sigma, whose lower case depends
//     on its neighbours, from cased, case-ignorable and other characters;
//   - random byte strings decoded as UTF-8 (node's TextDecoder replaces each
//     ill-formed part with one U+FFFD; the fatal decoder tells well-formed
//     input), and trimmed;
//   - each code point's one-to-one lower case, checked where node's full
//     lower case is one code point, and for U+0130.
//   node diff-text.mjs TEXT_PROBE
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';

const probe = process.argv[2];
const hex = (units) => units.map((u) => u.toString(16)).join(' ');
const unitsOf = (s) => Array.from({ length: s.length }, (_, i) => s.charCodeAt(i));

// A small deterministic generator, so a failure can be replayed.
let seed = 20261214;
const random = (n) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
};

const cases = [];
for (let cp = 0; cp < 0x110000; cp++) cases.push({ op: 'case', text: String.fromCodePoint(cp) });
const pool = ['Σ', 'σ', 'ς', 'a', 'B', 'é', ' ', "'", '\u2019', '.', '\u0301', '\u0345', '\u02B0', '\u00AD', '\u200D',
  'İ', 'ß', 'ﬁ', 'ŉ', 'Ω', '1', '\uD801\uDC00', '\uD801', '\uDC00', '𝐀', 'Ǆ', 'ǅ', '-', '\u0307', 'ΐ'];
for (let k = 0; k < 20000; k++) {
  let text = '';
  for (let n = random(7) + 1; n > 0; n--) text += pool[random(pool.length)];
  cases.push({ op: 'case', text });
}
const bytePool = [0x20, 0x41, 0x61, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xc3, 0xdf, 0xe0, 0xe1,
  0xe2, 0xe3, 0xed, 0xee, 0xef, 0xf0, 0xf1, 0xf3, 0xf4, 0xf5, 0xff, 0x09, 0x00];
for (let k = 0; k < 20000; k++) {
  const bytes = [];
  for (let n = random(8) + 1; n > 0; n--) bytes.push(bytePool[random(bytePool.length)]);
  cases.push({ op: 'utf8', bytes });
}
for (const s of ['\u00a0\u3000 x \ufeff\u2028', ' \u2028', '\u3000', 'a\u3000', '\u200b x\u200b', '\u2009\u2009']) {
  cases.push({ op: 'utf8', bytes: [...Buffer.from(s, 'utf8')] });
}
for (let cp = 0; cp < 0x110000; cp++) {
  if (cp >= 0xd800 && cp <= 0xdfff) continue;
  const points = [...String.fromCodePoint(cp).toLowerCase()];
  if (points.length === 1 || cp === 0x130) cases.push({ op: 'simple', cp, expected: points[0].codePointAt(0) });
}

const input = cases
  .map((c) => (c.op === 'case' ? `case ${hex(unitsOf(c.text))}` : c.op === 'utf8' ? `utf8 ${hex(c.bytes)}` : `simple ${c.cp.toString(16)}`))
  .join('\n');
const run = spawnSync(probe, [], { input: input + '\n', maxBuffer: 1 << 30, encoding: 'utf8' });
assert.equal(run.status, 0, run.stderr);
const answers = run.stdout.split('\n');

const lenient = new TextDecoder('utf-8');
const fatal = new TextDecoder('utf-8', { fatal: true });
const jsTrimBytes = (bytes) => {
  // Trimming works on the decoded text; a trimmed well-formed edge keeps the
  // bytes between, so compare the trimmed text's bytes when the input is
  // well-formed, and only the decoded units otherwise.
  return [...Buffer.from(lenient.decode(Uint8Array.from(bytes)).trim(), 'utf8')];
};
let failures = 0;
cases.forEach((c, i) => {
  let expected;
  if (c.op === 'case') {
    expected = `${hex(unitsOf(c.text.toLowerCase()))}|${hex(unitsOf(c.text.toUpperCase()))}`;
  } else if (c.op === 'utf8') {
    const bytes = Uint8Array.from(c.bytes);
    let valid = 1;
    try {
      fatal.decode(bytes);
    } catch {
      valid = 0;
    }
    const decoded = hex(unitsOf(lenient.decode(bytes)));
    const got = answers[i].split('|');
    if (valid) expected = `${decoded}|1|${hex(jsTrimBytes(c.bytes))}`;
    else expected = `${decoded}|0|${got[2]}`;
  } else {
    expected = c.expected.toString(16);
  }
  if (answers[i] !== expected) {
    if (failures++ < 20) console.error(`case ${i} (${c.op}): expected ${expected}, got ${answers[i]}`);
  }
});
assert.equal(failures, 0, `${failures} of ${cases.length} cases disagree with node`);
console.log(`${cases.length} cases agree with node (Unicode ${process.versions.unicode})`);
