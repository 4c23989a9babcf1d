// The command line used as a co-process: one line written to its standard
// input, one answer read back before the next line is written, the pipe kept
// open throughout. The answer must arrive although more input may follow.
// Usage: node interactive_test.mjs <parlavista-cli> <assets folder>
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const [cli, assets] = process.argv.slice(2);

async function converse(args, lines) {
  const child = spawn(cli, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const answers = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const got = [];
  for (const line of lines) {
    child.stdin.write(line + '\n');
    let timer;
    const timeout = new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error(`${args[0]}: no answer to ${JSON.stringify(line)} within 20 s`)), 20000);
    });
    const next = await Promise.race([answers.next(), timeout]);
    clearTimeout(timer);
    assert.equal(next.done, false, `${args[0]} closed its output early`);
    got.push(JSON.parse(next.value));
  }
  child.stdin.end();
  const code = await new Promise((ok) => child.on('close', ok));
  assert.equal(code, 0);
  return got;
}

const cases = [
  { args: ['normalize', '--lang', 'fr'], lines: ['slt tu vx venir', 'mdr', 'jsp'] },
  { args: ['offline', '--from', 'fr', '--to', 'en', '--assets', assets], lines: ['bonjour', 'merci beaucoup'] },
];
for (const { args, lines } of cases) {
  const answers = await converse(args, lines);
  assert.equal(answers.length, lines.length);
  console.log(`${args[0]}: ${answers.length} answers, one per line as it was written`);
}
