// Runs a program to its end with `input` on standard input and gives its exit
// code and both outputs as text.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';

export function runCommand(program, args, { input = '', env = {} } = {}) {
  return new Promise((ok) => {
    const child = spawn(program, args, { env: { ...process.env, ...env } });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    child.on('close', (code) => ok({ code, out, err }));
    // A command given its text as an argument may exit before it would read
    // standard input: writing to it then fails, which is no fault.
    child.stdin.on('error', () => {});
    child.stdin.end(input);
  });
}

// Asserts that a command ran to success and printed exactly `lines`, each
// ended by a line break.
export function assertLines(result, lines) {
  assert.equal(result.code, 0, result.err);
  assert.deepEqual(result.out.split('\n'), [...lines, '']);
}
