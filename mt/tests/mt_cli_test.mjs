// `parlavista-cli mt` end to end against a local endpoint on 127.0.0.1.
// Usage: node mt_cli_test.mjs <parlavista-cli>
import assert from 'node:assert/strict';
import { assertLines, runCommand } from '../../tests/support/command.mjs';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';

const cli = process.argv[2];

// Echoes the text upper-cased, tagged with the target; "Hello..." is detected
// as English, anything else as French; "boom" answers 500, "garbage" a page
// that is not the endpoint's answer.
const server = await startMtEndpoint(({ q, tl }) => {
  if (q === 'boom') return { status: 500 };
  if (q === 'garbage') return { contentType: 'text/html', body: '<html>busy</html>' };
  return { text: `${q.toUpperCase()} <${tl}>`, detected: q.startsWith('Hello') ? 'en' : 'fr' };
});
const endpoint = server.url;
const seen = server.urls;

const run = (args, options) => runCommand(cli, args, options);

try {
  let r = await run(['mt', '--from', 'fr', '--to', 'en', '--endpoint', endpoint, 'salut à tous']);
  assert.equal(r.code, 0, r.err);
  assert.equal(r.out, '{"text":"SALUT À TOUS <en>","effectiveTarget":"en"}\n');
  assert.equal(seen.at(-1), '/translate_a/single?client=gtx&sl=fr&tl=en&dt=t&q=salut%20%C3%A0%20tous');

  // One result per stdin line; the endpoint from the environment; the
  // already-in-target redirect; a failing request prints null.
  r = await run(['mt', '--to', 'en'], {
    input: 'Hello there\nça va "bien"?\nboom\n',
    env: { PARLAVISTA_MT_ENDPOINT: endpoint },
  });
  assertLines(r, [
    '{"text":"HELLO THERE <fr>","effectiveTarget":"fr"}',
    '{"text":"ÇA VA \\"BIEN\\"? <en>","effectiveTarget":"en"}',
    'null',
  ]);

  // The option wins over the environment.
  r = await run(['mt', '--to', 'es', '--endpoint', endpoint, 'hola'], {
    env: { PARLAVISTA_MT_ENDPOINT: 'http://127.0.0.1:1' },
  });
  assert.equal(r.out, '{"text":"HOLA <es>","effectiveTarget":"es"}\n');

  // Bytes that are not UTF-8 become U+FFFD and the batch goes on, as in the
  // other subcommands.
  const before = seen.length;
  r = await run(['mt', '--from', 'fr', '--to', 'en', '--endpoint', endpoint], {
    input: Buffer.concat([Buffer.from([0x61, 0xc3, 0x0a, 0xff, 0x62, 0x0a]), Buffer.from('salut\n')]),
  });
  assertLines(r, [
    '{"text":"A\uFFFD <en>","effectiveTarget":"en"}',
    '{"text":"\uFFFDB <en>","effectiveTarget":"en"}',
    '{"text":"SALUT <en>","effectiveTarget":"en"}',
  ]);
  assert.deepEqual(seen.slice(before).map((u) => new URL(u, 'http://x').searchParams.get('q')), ['a\uFFFD', '\uFFFDb', 'salut']);

  // --verbose: one line on standard error for each null, saying why;
  // standard output as without it.
  const input = 'Hello there\nboom\ngarbage\nça va\n';
  const quiet = await run(['mt', '--to', 'en', '--endpoint', endpoint], { input });
  const verbose = await run(['mt', '--verbose', '--to', 'en', '--endpoint', endpoint], { input });
  assert.equal(verbose.code, 0, verbose.err);
  assert.equal(quiet.err, '');
  assert.equal(verbose.out, quiet.out);
  assert.deepEqual(verbose.out.split('\n').slice(1, 3), ['null', 'null']);
  assert.equal(verbose.err, 'mt: status 500\nmt: unreadable answer\n');
  r = await run(['mt', '--verbose', '--to', 'en', '--endpoint', 'http://127.0.0.1:1', 'salut à tous']);
  assert.equal(r.out, 'null\n');
  assert.match(r.err, /^mt: network: [^\n]+\n$/);
  assert.doesNotMatch(r.err, /salut|127\.0\.0\.1/);

  r = await run(['mt', '--to', 'de', '--endpoint', endpoint, 'x']);
  assert.notEqual(r.code, 0);
  console.log('mt CLI: ok');
} finally {
  server.close();
}
