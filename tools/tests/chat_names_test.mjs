// Chat lines naming dungeons, dungeon monsters, quests, achievements, titles,
// resources and consumables of the shipped encyclopedia go through
// `parlavista-cli translate` against a local endpoint that answers the text it
// is sent: the official name in the target language must come back in place
// of the one typed. Everyday sentences that happen to be quest or achievement
// names reach the endpoint as typed.
// Usage: node chat_names_test.mjs <parlavista-cli> <assets folder>
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import http from 'node:http';

const [cli, assets] = process.argv.slice(2);
const sent = [];

const server = http.createServer((req, res) => {
  const q = new URL(req.url, 'http://x').searchParams.get('q');
  sent.push(q);
  res.writeHead(200, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify([[[q, q]], null, 'fr']));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const endpoint = `http://127.0.0.1:${server.address().port}`;

function translate(from, to, lines) {
  return new Promise((ok) => {
    const child = spawn(cli, ['translate', '--from', from, '--to', to, '--endpoint', endpoint, '--assets', assets]);
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    child.on('close', (code) => {
      assert.equal(code, 0, err);
      ok(out.split('\n').filter((l) => l !== '').map((l) => JSON.parse(l)));
    });
    child.stdin.end(lines.map((l) => `${l}\n`).join(''));
  });
}

// [source, target, line, official names expected in the result]
const named = [
  ['fr', 'en', 'on va dans la chambre de tal kasha ?', ['Chamber of Tal Kasha']], // dungeon
  ['fr', 'en', 'dj trémorse qui est chaud ?', ['Tremrus Dungeon']], // dungeon monster, dungeon phrase
  ['fr', 'en', 'je farm les ivremor en boucle', ['Drunkyller']], // dungeon monster
  ['fr', 'en', 'qui a fini on recherche qil bil ?', ['Wanted: Qil Bil']], // quest
  ['fr', 'en', 'gg pour le succès nowel en furie', ["Rockin' Kwismas"]], // achievement
  ['fr', 'en', "j'ai eu le titre vampyre ultyme hier", ['Ultymyte Vampyre']], // title
  ['fr', 'en', 'vends bois de frêne et farine de blé pas cher', ['Ash Wood', 'Wheat Flour']], // resources
  ['fr', 'en', "achète pain d'incarnam x50", ['Incarnam Bread']], // consumable
  ['en', 'fr', "anyone for sylargh's carrier tonight", ['Transporteur de Sylargh']], // dungeon, from English
  ['fr', 'es', 'dj ivremor ce soir', ['Mazmorra Drunkyller']], // no Spanish: the English form
  ['fr', 'es', "j'ai eu le titre vampyre ultyme hier", ['Vampyro Suprym']], // title with Spanish
];

// Sentences of everyday French that are also quest or achievement names.
const everyday = [
  'je suis au bout du rouleau ce soir',
  'faites une dernière prière pour lui',
  "c'est la fonte des glaces au printemps",
  'mettre son grain de sel partout',
];

try {
  // One run per language pair, its lines in order.
  const pairs = new Map();
  for (const row of named) {
    const key = `${row[0]}>${row[1]}`;
    if (!pairs.has(key)) pairs.set(key, []);
    pairs.get(key).push(row);
  }
  for (const rows of pairs.values()) {
    const results = await translate(rows[0][0], rows[0][1], rows.map((r) => r[2]));
    assert.equal(results.length, rows.length);
    rows.forEach(([, , line, names], i) => {
      for (const name of names) assert.ok(results[i].includes(name), `${line} -> ${results[i]}: ${name} missing`);
    });
  }

  sent.length = 0;
  const results = await translate('fr', 'en', everyday);
  assert.equal(results.length, everyday.length);
  for (const q of sent) assert.doesNotMatch(q, /ZzDofus/, `protected inside ${JSON.stringify(q)}`);
  assert.equal(sent.length, everyday.length);
} finally {
  server.close();
}
