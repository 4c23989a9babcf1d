// `parlavista-cli translate` end to end against a local endpoint on 127.0.0.1.
// Usage: node translate_cli_test.mjs <parlavista-cli> <assets folder>
import assert from 'node:assert/strict';
import { assertLines, runCommand } from '../../tests/support/command.mjs';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';

const [cli, assets] = process.argv.slice(2);

// Answers the text upper-cased (placeholders included: restoration ignores
// case) followed by "  <tl>  "; "boom" answers 500.
const server = await startMtEndpoint(({ q, tl }) => (q.includes('boom') ? { status: 500 } : `${q.toUpperCase()}  <${tl}>  `));
const endpoint = server.url;
const seen = server.texts;

const run = (args, input = '') =>
  runCommand(cli, ['translate', '--endpoint', endpoint, '--assets', assets, ...args], { input });

try {
  // A line that is one lexicon term: answered without a request.
  let r = await run(['--from', 'fr', '--to', 'es', '[Bouftou Royal]']);
  assert.equal(r.code, 0, r.err);
  assert.equal(r.out, '"[Jalató Real]"\n');
  assert.equal(seen.length, 0);

  // One JSON value per stdin line, in order, one cache for all of them.
  r = await run(['--from', 'fr', '--to', 'en'],
    'on se voit [Bouftou Royal] demain\n\n[14:05] Kiki :\n/g boom\non se voit [Bouftou Royal] demain\n');
  assertLines(r, [
    '"ON SE VOIT [Royal Gobball] DEMAIN <en>"',
    '""',
    '"[14:05] Kiki :"',
    'null',
    '"ON SE VOIT [Royal Gobball] DEMAIN <en>"',
  ]);
  assert.deepEqual(seen, ['on se voit ZzDofus0zZ demain', 'boom']);

  // Without the lexicon: the body as typed, the answer untrimmed after the prefix.
  r = await run(['--no-lexicon', '--to', 'en', '/w Kiki [Bouftou Royal] stp']);
  assert.equal(r.code, 0, r.err);
  assert.equal(r.out, '"/w Kiki [BOUFTOU ROYAL] STP  <en>  "\n');
  assert.equal(seen.at(-1), '[Bouftou Royal] stp');

  // Text that is not UTF-8: an error without the lexicon, null with it.
  r = await run(['--no-lexicon', '--to', 'en'], Buffer.from([0x61, 0xc3, 0x0a]));
  assert.notEqual(r.code, 0);
  assert.match(r.err, /UTF-8/);
  r = await run(['--to', 'en'], Buffer.from([0x61, 0xc3, 0x0a]));
  assert.equal(r.out, 'null\n');

  // --verbose: the reason of each null on standard error, standard output as
  // without it.
  const input = Buffer.concat([Buffer.from('salut\n/g boom\n'), Buffer.from([0x61, 0xc3, 0x0a]), Buffer.from('[Bouftou Royal]\n')]);
  const quiet = await run(['--to', 'en'], input);
  const verbose = await run(['--verbose', '--to', 'en'], input);
  assert.equal(verbose.code, 0, verbose.err);
  assert.equal(quiet.err, '');
  assert.equal(verbose.out, quiet.out);
  assert.deepEqual(verbose.out.split('\n'), ['"SALUT <en>"', 'null', 'null', '"[Royal Gobball]"', '']);
  assert.equal(verbose.err, 'mt: status 500\nmt: text is not well-formed UTF-8\n');
  r = await run(['--verbose', '--no-lexicon', '--to', 'en'], 'boom\n');
  assert.equal(r.out, 'null\n');
  assert.equal(r.err, 'mt: status 500\n');

  r = await run(['--to', 'auto', 'x']);
  assert.notEqual(r.code, 0);
  console.log('translate CLI: ok');
} finally {
  server.close();
}
