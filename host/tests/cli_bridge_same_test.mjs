// parlavista-cli and the host bridge give the same bytes for the same call:
// every CLI subcommand is run next to its bridge function (through
// bridge-call, which prints a function's result exactly as the bridge puts it
// in its reply) on the same inputs, and the two outputs must be identical.
// Both call the one function table, so what this checks is the mapping: that
// each subcommand calls its function, each flag lands on the right parameter,
// and where a flag and a parameter may both be left out, they agree.
//   node cli_bridge_same_test.mjs PARLAVISTA_CLI BRIDGE_CALL LEXICON_FIXTURES
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';

const [cli, bridgeCall, fixtures] = process.argv.slice(2);
const run = promisify(execFile);

// A local endpoint, pointed at by both sides: the text upper-cased (the
// placeholders of a chat line too: they are restored whatever their case) and
// tagged with the target; a text with "boom" in it answers 500, so both sides
// give null.
const server = await startMtEndpoint(({ q, tl }) => (q.includes('boom') ? { status: 500 } : `${q.toUpperCase()} "${tl}"`));
const env = { ...process.env, PARLAVISTA_MT_ENDPOINT: server.url };

const lines = [
  'slt cc tu vx venir dj br ? « é »',
  'LFM 3M, ça te dit un donjon ?',
  'procuro grp pra calabouço, vc vem cmg? obg',
  'busco grupo para la mazmorra, hay cupos?',
  'wtb dofus ocre pls, lf carry',
  'quotes " and \\ and a tab\there',
  '',
];
const full = join(fixtures, 'full');
const none = join(fixtures, 'none');

// [CLI arguments, assets folder, bridge function, parameters]
const cases = [];
for (const text of lines) {
  for (const language of ['auto', 'fr', 'pt']) {
    cases.push([['normalize', '--lang', language, text], full, 'normalizeChat', { text, language }]);
  }
  cases.push([['detect', text], full, 'detectSourceLanguage', { text }]);
  cases.push([['phrases', '--target', 'es', text], full, 'renderPhrasePatterns', { text, target: 'es' }]);
  cases.push([['assess', '--from', 'auto', '--to', 'en', '--assets', full, text], full, 'assessIntelligibility',
    { text, source: 'auto', target: 'en' }]);
  cases.push([['mt', '--from', 'fr', '--to', 'en', text || 'boom'], full, 'requestMachineTranslation',
    { text: text || 'boom', source: 'fr', target: 'en' }]);
  for (const [source, target] of [['fr', 'en'], ['auto', 'es']]) {
    cases.push([['offline', '--from', source, '--to', target, '--assets', full, text], full, 'translateOffline',
      { text, source, target }]);
  }
}
// Chat lines through the pipeline: game terms, chat prefixes, abbreviations, a
// line that is one lexicon term (no request), one the endpoint fails on.
const chatLines = [
  '[14:05] Kiki : slt, dj bouftou royal ce soir ?',
  'wtb [Bouftou Royal] x2 pls, je suis à [12,-3]',
  '/g cc tt le monde, qqn pour le dj ?',
  '[Bouftou Royal]',
  '/w Kiki boom',
  '',
];
for (const text of chatLines) {
  for (const [source, target, useLexicon] of [['auto', 'en', true], ['fr', 'es', true], ['fr', 'en', false]]) {
    cases.push([['translate', '--from', source, '--to', target, ...(useLexicon ? [] : ['--no-lexicon']), '--assets', full,
      text], full, 'translateChatLine', { text, source, target, useLexicon }]);
  }
}
for (const assets of [full, none]) {
  cases.push([['lexicon', 'load', '--assets', assets], assets, 'loadLexicon', {}]);
  cases.push([['lexicon', 'counts', '--lang', 'en', '--assets', assets], assets, 'lexiconCounts', { language: 'en' }]);
  for (const query of ['', 'bouftou', 'DJ BR', 'zzz']) {
    cases.push([['lexicon', 'search', '--target', 'es', '--lang', 'pt', '--assets', assets, query], assets,
      'lexiconSearch', { query, target: 'es', language: 'pt' }]);
    cases.push([['lexicon', 'search', '--category', 'boss', '--limit', '2', '--assets', assets, query], assets,
      'lexiconSearch', { query, category: 'boss', limit: 2 }]);
  }
}

let failed = 0;
try {
  for (const [args, assets, fn, params] of cases) {
    const [fromCli, fromBridge] = await Promise.all([
      run(cli, args, { env }),
      run(bridgeCall, [assets, fn, JSON.stringify(params)], { env }),
    ]);
    try {
      assert.equal(fromCli.stdout, fromBridge.stdout);
      const value = JSON.parse(fromCli.stdout);
      // Both sides reached the endpoint: a chat line is null only where the
      // endpoint fails.
      if (fn === 'translateChatLine') assert.equal(value === null, params.text.includes('boom'));
    } catch (error) {
      failed++;
      console.log(`DIFFERENT: parlavista-cli ${JSON.stringify(args)} vs ${fn}(${JSON.stringify(params)})`);
      console.log(`  cli   : ${fromCli.stdout.trimEnd()}`);
      console.log(`  bridge: ${fromBridge.stdout.trimEnd()}`);
    }
  }
} finally {
  server.close();
}
console.log(`${cases.length - failed} of ${cases.length} calls gave the same bytes`);
process.exit(failed ? 1 : 0);
