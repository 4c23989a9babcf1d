// Shared pieces of the differential tests: node's RegExp is the reference the
// C++ regex layer must agree with.
import { spawnSync } from 'node:child_process';

// Splits a regex literal "/source/flags" the way the C++ rule loader does.
export function splitLiteral(literal) {
  if (!literal.startsWith('/')) throw new Error(`not a regex literal: ${literal}`);
  let inClass = false;
  for (let i = 1; i < literal.length; i++) {
    const c = literal[i];
    if (c === '\\') { i++; continue; }
    if (inClass) { if (c === ']') inClass = false; continue; }
    if (c === '[') inClass = true;
    else if (c === '/') return { source: literal.slice(1, i), flags: literal.slice(i + 1) };
  }
  throw new Error(`unterminated regex literal: ${literal}`);
}

// Parses a rule file: rows of "/pattern/flags<TAB>replacement".
export function parseRuleFile(text) {
  const rows = [];
  text.split('\n').forEach((raw, index) => {
    const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
    if (line === '' || line.startsWith('#')) return;
    const tab = line.lastIndexOf('\t');
    if (tab < 0) throw new Error(`line ${index + 1}: no tab`);
    const { source, flags } = splitLiteral(line.slice(0, tab));
    const repl = line.slice(tab + 1);
    const row = { line: index + 1, regex: new RegExp(source, flags) };
    if (repl.startsWith('@')) row.computed = repl.slice(1);
    else if (repl.startsWith('=')) row.literal = JSON.parse(repl.slice(1));
    else row.template = JSON.parse(repl);
    rows.push(row);
  });
  return rows;
}

export function applyRow(row, text, computed) {
  row.regex.lastIndex = 0;
  if (row.computed !== undefined) {
    const fn = computed[row.computed];
    if (!fn) throw new Error(`line ${row.line}: no JavaScript version of @${row.computed}`);
    return text.replace(row.regex, fn);
  }
  if (row.literal !== undefined) return text.replace(row.regex, () => row.literal);
  return text.replace(row.regex, row.template);
}

// What the C++ side prints for a string: lone surrogates become U+FFFD.
export const wellFormed = (s) => (typeof s === 'string' ? s.toWellFormed() : s);

export function runProbe(probe, args) {
  const r = spawnSync(probe, args, { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  if (r.status !== 0) {
    process.stderr.write(r.stderr);
    throw new Error(`${probe} ${args.join(' ')} exited with ${r.status}`);
  }
  return r.stdout;
}
