// Memory of the desktop overlay: the proportional (PSS) and resident (RSS)
// size of each of its processes (the program, its web process and its
// network process, from /proc/PID/smaps_rollup) after start, then after each
// round of translations (10 rounds of 100 unless told otherwise) and after
// each round of lexicon searches (10 rounds of 1,000) made through the page;
// and, as the peer, WebKit's MiniBrowser after opening the same page from a
// local folder. The rounds show whether memory stops growing: after the first
// round of each kind, every further round should add at most 2 MB in all.
// Since a single round's figure moves with the web process's garbage
// collection, it also prints what the further rounds add together and how far
// each goes above the most held before it. Every round of searches ends on the
// empty query, so that the page shows the same results whenever it is
// measured. It reports; it fails only when it cannot measure.
//
//   host/tests/with-xvfb.sh node bench/bench_memory.mjs build/host/parlavista \
//       [--minibrowser PATH|none] [--page DIR] [--corpus FILE] \
//       [--translation-rounds N] [--translations-per-round N] \
//       [--search-rounds N] [--searches-per-round N] [--settle-seconds N]
//
// "After start" is measured twice: for the program as the player starts it,
// and for the program driven by WebKit's WebDriver (--automation), which the
// translations and searches need; the second shows what driving it adds.
// Each figure is taken once the processes are idle (no CPU time used for a
// second), so that work still under way (the lexicon, the indexes) is in it;
// after a round, no sooner than --settle-seconds (5) after it, as the player
// leaves the program between bursts: the program gives back the memory its
// calls freed 3 s after the page's last call, and the web process collects
// its garbage on timers of its own.
import { spawn } from 'node:child_process';
import { createServer as createHttpServer } from 'node:http';
import { existsSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openSession } from '../tests/e2e/webdriver_session.mjs';
import { freshHome, overlayArgs } from './overlay_args.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { args, option, binary, minibrowser, pageDir } = overlayArgs(
  'bench_memory.mjs PARLAVISTA [--minibrowser PATH|none] [--page DIR] [--corpus FILE] ' +
    '[--translation-rounds N] [--translations-per-round N] [--search-rounds N] [--searches-per-round N] ' +
    '[--settle-seconds N]',
);
const corpus = option('--corpus', join(here, '../tests/differential/corpus/chat-lines.txt'));
const count = (name, fallback) => {
  const value = Number(option(name, String(fallback)));
  if (!Number.isInteger(value) || value < 0) {
    console.error(`${name} takes a whole number, not ${option(name)}`);
    process.exit(2);
  }
  return value;
};
const translationRounds = count('--translation-rounds', 10);
const translationsPerRound = count('--translations-per-round', 100);
const searchRounds = count('--search-rounds', 10);
const searchesPerRound = count('--searches-per-round', 1000);
// The most a further round may add, in MB of proportional size in all.
const roundAllowance = 2;
// How long the program is left alone after a round before it is measured.
const roundSettleMs = Number(option('--settle-seconds', '5')) * 1000;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A fresh home for every program started here: no data left by another run.
const home = freshHome('parlavista-memory-');

// --- processes ---------------------------------------------------------------

function readProc(pid, file) {
  try {
    return readFileSync(`/proc/${pid}/${file}`, 'utf8');
  } catch {
    return null;
  }
}

function allProcesses() {
  const list = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readProc(name, 'stat');
    const cmdline = readProc(name, 'cmdline');
    if (!stat || cmdline === null) continue;
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    list.push({ pid: Number(name), ppid: Number(fields[1]), program: cmdline.split('\0')[0] });
  }
  return list;
}

// The process started as `program` below `root` (itself or a descendant),
// and its web and network processes.
function processTree(root, program) {
  const list = allProcesses();
  const below = (pid, ancestor) => {
    for (let at = list.find((p) => p.pid === pid); at; at = list.find((p) => p.pid === at.ppid)) {
      if (at.pid === ancestor) return true;
      if (at.ppid <= 1) return false;
    }
    return false;
  };
  const main = list.find((p) => p.program.endsWith(program) && below(p.pid, root));
  if (!main) return null;
  const child = (suffix) => list.find((p) => p.ppid === main.pid && p.program.endsWith(suffix))?.pid;
  return { host: main.pid, web: child('WebKitWebProcess'), network: child('WebKitNetworkProcess') };
}

function memoryOf(pid) {
  const rollup = pid && readProc(pid, 'smaps_rollup');
  if (!rollup) return null;
  const kb = (key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
  // Private: the pages no other process maps. Unlike the proportional size it
  // does not move when other WebKit programs start or end on the machine.
  return { pss: kb('Pss') / 1024, rss: kb('Rss') / 1024, private: (kb('Private_Clean') + kb('Private_Dirty')) / 1024 };
}

function cpuTicks(pids) {
  let total = 0;
  for (const pid of pids) {
    const stat = pid && readProc(pid, 'stat');
    if (!stat) continue;
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    total += Number(fields[11]) + Number(fields[12]);
  }
  return total;
}

async function untilTree(root, program, needWeb = true) {
  for (let i = 0; i < 400; i++) {
    const tree = processTree(root, program);
    if (tree && (!needWeb || (tree.web && tree.network))) return tree;
    await sleep(50);
  }
  throw new Error(`no ${program} with its web and network processes below process ${root}`);
}

// Waits `settleMs`, then until the processes use no CPU time for a whole
// second (at most 60 s).
async function untilIdle(tree, settleMs = 0) {
  await sleep(settleMs);
  const pids = [tree.host, tree.web, tree.network];
  let last = cpuTicks(pids);
  for (let i = 0; i < 60; i++) {
    await sleep(1000);
    const now = cpuTicks(pids);
    if (now === last) return;
    last = now;
  }
  console.error('warning: the processes were still busy after 60 s; measured anyway');
}

const rows = [];
function measure(who, when, tree) {
  const parts = { host: memoryOf(tree.host), web: memoryOf(tree.web), network: memoryOf(tree.network) };
  const sum = (key) => Object.values(parts).reduce((total, part) => total + (part?.[key] ?? 0), 0);
  const row = { who, when, ...parts, total: { pss: sum('pss'), rss: sum('rss'), private: sum('private') } };
  rows.push(row);
  return row;
}

// The rounds, printed as each ends (a run cut short still shows what it got)
// and again as a table at the end: proportional size per process and in all,
// and what the round added in all.
const rounds = [];
let startRow = null; // the driven program after start: what the first round adds to
const pssOf = (part) => (part ? part.pss.toFixed(1) : '-');
// A change in MB with its sign, one decimal.
const signed = (value) => `${value >= 0 ? '+' : ''}${value.toFixed(1)}`;

function roundDone(kind, number, row, domNodes) {
  const previous = rounds.at(-1)?.row ?? startRow;
  const added = previous ? row.total.pss - previous.total.pss : null;
  const addedPrivate = previous ? row.total.private - previous.total.private : null;
  rounds.push({ kind, number, row, domNodes, added, addedPrivate });
  console.log(`round: ${kind} ${number}: PSS MB host ${pssOf(row.host)}, web ${pssOf(row.web)}, ` +
              `network ${pssOf(row.network)}, all ${pssOf(row.total)}` +
              `${added === null ? '' : ` (${signed(added)})`}; ` +
              `private MB in all ${row.total.private.toFixed(1)}` +
              `${addedPrivate === null ? '' : ` (${signed(addedPrivate)})`}; DOM nodes ${domNodes}`);
}

function reportRounds() {
  if (rounds.length === 0) return;
  const sizes = { translations: translationsPerRound, searches: searchesPerRound };
  console.log(`\nproportional size (PSS) in MB after each round; "added": in all, since the round before (the first: since start)`);
  console.log(`${'round'.padEnd(22)} ${'host'.padStart(7)} ${'web'.padStart(7)} ${'network'.padStart(7)} ` +
              `${'all'.padStart(7)} ${'added'.padStart(7)} ${'DOM nodes'.padStart(9)}`);
  for (const { kind, number, row, domNodes, added } of rounds) {
    console.log(`${`${kind} ${number} (${sizes[kind]})`.padEnd(22)} ${pssOf(row.host).padStart(7)} ` +
                `${pssOf(row.web).padStart(7)} ${pssOf(row.network).padStart(7)} ${pssOf(row.total).padStart(7)} ` +
                `${added === null ? '' : signed(added).padStart(7)} ` +
                `${String(domNodes).padStart(9)}`);
  }
  // After the first round of a kind, each further one should add at most the
  // allowance. `figures`: the further rounds' numbers and MB.
  const judge = (kind, span, what, figures) => {
    const over = figures.filter((figure) => figure.mb > roundAllowance).map((figure) => figure.number);
    const most = Math.max(...figures.map((figure) => figure.mb));
    console.log(`${kind}: ${span} ${what} at most ${most.toFixed(1)} MB each; ` +
                (over.length === 0
                  ? `within ${roundAllowance} MB`
                  : `over ${roundAllowance} MB in round${over.length > 1 ? 's' : ''} ${over.join(', ')}`));
  };
  for (const kind of ['translations', 'searches']) {
    const further = rounds.filter((round) => round.kind === kind && round.number > 1);
    if (further.length === 0) continue;
    const span = `rounds 2 to ${further.at(-1).number}`;
    judge(kind, span, 'add', further.map((round) => ({ number: round.number, mb: round.added })));
    // A single round's figure moves with the timing of the web process's
    // garbage collection; what the rounds add together shows whether memory
    // keeps growing.
    const first = rounds.find((round) => round.kind === kind && round.number === 1).row;
    const last = further.at(-1).row;
    const growth = (part) => (last[part]?.pss ?? 0) - (first[part]?.pss ?? 0);
    console.log(`${kind}: ${span} together ${signed(growth('total'))} MB ` +
                `(${signed(growth('total') / further.length)} a round on average; host ${signed(growth('host'))}, ` +
                `web ${signed(growth('web'))}, network ${signed(growth('network'))})`);
    // How far each round goes above the most the rounds before it held: a
    // round that only takes back what a collection gave back adds nothing.
    let highest = first.total.pss;
    judge(kind, span, 'go above the most held before them by', further.map((round) => {
      const rise = Math.max(0, round.row.total.pss - highest);
      highest = Math.max(highest, round.row.total.pss);
      return { number: round.number, mb: rise };
    }));
  }
}

function report() {
  const cell = (part) => (part ? `${part.pss.toFixed(1).padStart(6)} ${part.rss.toFixed(1).padStart(6)}` : '     -      -');
  console.log('\nmemory in MB, each cell PSS RSS (proportional, resident)');
  console.log(`${'program'.padEnd(24)} ${'when'.padEnd(28)} ${'host'.padStart(13)} ${'web process'.padStart(13)} ${'network'.padStart(13)} ${'total'.padStart(13)}`);
  for (const row of rows) {
    console.log(`${row.who.padEnd(24)} ${row.when.padEnd(28)} ${cell(row.host)} ${cell(row.web)} ${cell(row.network)} ${cell(row.total)}`);
  }
}

function startPlain(argv) {
  const child = spawn(argv[0], argv.slice(1), { stdio: ['ignore', 'ignore', 'inherit'], detached: true });
  return {
    child,
    async stop() {
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch {}
      for (let i = 0; i < 100; i++) {
        try {
          process.kill(-child.pid, 0);
        } catch {
          return;
        }
        await sleep(50);
      }
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {}
    },
  };
}

// --- the runs ----------------------------------------------------------------

// The machine-translation endpoint: answers at once with the text as it came.
const endpoint = createHttpServer((request, response) => {
  const query = new URL(request.url, 'http://localhost').searchParams;
  response.setHeader('Content-Type', 'application/json');
  response.end(JSON.stringify([[[query.get('q'), query.get('q'), null, null, 1]], null, query.get('sl')]));
});
await new Promise((done) => endpoint.listen(0, '127.0.0.1', done));
process.env.PARLAVISTA_MT_ENDPOINT = `http://127.0.0.1:${endpoint.address().port}`;

let failed = false;
try {
  // 1. The program as the player starts it.
  {
    const run = startPlain([binary]);
    const tree = await untilTree(run.child.pid, binary);
    await untilIdle(tree);
    measure('parlavista', 'after start', tree);
    await run.stop();
  }

  // 2. The peer: MiniBrowser on the same page.
  if (minibrowser !== 'none' && existsSync(minibrowser) && existsSync(join(pageDir, 'index.html'))) {
    const run = startPlain([minibrowser, '--allow-file-access-from-file-urls=true', `file://${join(pageDir, 'index.html')}`]);
    const tree = await untilTree(run.child.pid, minibrowser);
    await untilIdle(tree);
    measure('MiniBrowser (same page)', 'after start', tree);
    await run.stop();
  } else if (minibrowser !== 'none') {
    console.error(`no MiniBrowser at ${minibrowser} or no page at ${pageDir}: the peer is left out`);
  }

  // 3. Driven through the page: translations, then lexicon searches.
  const session = await openSession(binary);
  try {
    const { call, path } = session;
    await call('POST', `${path}/timeouts`, { script: 120000 });
    const run = (script) => call('POST', `${path}/execute/sync`, { script, args: [] });
    const runAsync = (script, scriptArgs = []) => call('POST', `${path}/execute/async`, { script, args: scriptArgs });
    const tree = await untilTree(process.pid, binary);
    for (let i = 0; !(await run("return !!document.querySelector('textarea')")); i++) {
      if (i > 400) throw new Error('the translator did not appear');
      await sleep(50);
    }
    // Completed engine calls are counted at the bridge's message handler, so
    // that each step waits for its answer.
    const counting = await run(`const handler = window.webkit.messageHandlers.parlavista;
      const post = handler.postMessage.bind(handler);
      window.__benchDone = {};
      handler.postMessage = (text) => {
        const method = JSON.parse(text).method;
        return post(text).finally(() => { window.__benchDone[method] = (window.__benchDone[method] ?? 0) + 1; });
      };
      return handler.postMessage !== post;`);
    if (!counting) throw new Error('cannot count the engine calls of the page');
    const done = (method) => `(window.__benchDone['engine.${method}'] ?? 0)`;
    await untilIdle(tree);
    startRow = measure('parlavista (WebDriver)', 'after start', tree);

    const lines = readFileSync(corpus, 'utf8').split('\n').map((line) => line.trim()).filter(Boolean);
    const domNodes = () => run("return document.getElementsByTagName('*').length");
    let translated = 0;
    for (let round = 1; round <= translationRounds; round++) {
      for (let i = 0; i < translationsPerRound; i++, translated++) {
        await runAsync(`const [line, done] = [arguments[0], arguments[arguments.length - 1]];
          const field = document.querySelector('textarea');
          const before = ${done('translateChatLine')};
          field.value = line;
          field.dispatchEvent(new Event('input', { bubbles: true }));
          field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
          const button = document.querySelector('.translate-button');
          (function wait() {
            if (${done('translateChatLine')} > before && !/\\.\\.\\.$/.test(button.textContent)) done(true);
            else setTimeout(wait, 5);
          })();`, [lines[translated % lines.length]]);
      }
      await untilIdle(tree, roundSettleMs);
      roundDone('translations', round, measure('parlavista (WebDriver)', `after ${translated} translations`, tree),
                await domNodes());
    }

    await run("document.querySelector('.lexicon-button').click()");
    for (let i = 0; !(await run("return !!document.querySelector('.search-field')")); i++) {
      if (i > 400) throw new Error('the lexicon browser did not appear');
      await sleep(50);
    }
    // Queries: the first one to five letters of words of the chat lines, so
    // that short and long, common and rare prefixes all come up.
    const words = lines.join(' ').toLowerCase().split(/[^\p{L}]+/u).filter((word) => word.length >= 2);
    const queries = [];
    for (let i = 0; queries.length < searchRounds * searchesPerRound; i++) {
      const query = words[(i * 7919) % words.length].slice(0, 1 + (i % 5));
      // The same text twice in a row is no new search.
      if (query !== queries.at(-1)) queries.push(query);
    }
    for (let round = 1; round <= searchRounds; round++) {
      const end = round * searchesPerRound;
      for (let start = (round - 1) * searchesPerRound; start < end; start += 10) {
        // Every round ends on the empty query, the lexicon as it opens (its
        // first results): what the page shows after a round then never
        // depends on which query happened to come last.
        const batch = queries.slice(start, Math.min(start + 10, end));
        if (start + 10 >= end) batch.push('');
        await runAsync(`const [batch, done] = [arguments[0], arguments[arguments.length - 1]];
          const field = document.querySelector('.search-field');
          let at = 0;
          (function next() {
            if (at === batch.length) return done(true);
            const before = ${done('lexiconSearch')};
            field.value = batch[at++];
            field.dispatchEvent(new Event('input', { bubbles: true }));
            (function wait() {
              if (${done('lexiconSearch')} > before) requestAnimationFrame(() => next());
              else setTimeout(wait, 1);
            })();
          })();`, [batch]);
      }
      await untilIdle(tree, roundSettleMs);
      roundDone('searches', round, measure('parlavista (WebDriver)', `after ${end} searches`, tree),
                await domNodes());
    }
    const searches = await run(`return ${done('lexiconSearch')}`);
    console.log(`translations answered: ${await run(`return ${done('translateChatLine')}`)}, ` +
                `searches answered: ${searches}`);
  } finally {
    await session.close();
  }
} catch (error) {
  console.error(`bench_memory: ${error.stack ?? error}`);
  failed = true;
} finally {
  endpoint.close();
  report();
  reportRounds();
  rmSync(home, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
