// CPU time of the desktop overlay while nothing happens: the time each of its
// processes (the program, its web process and its network process) uses over
// a span (60 s unless --seconds says otherwise), in four states: shown and
// idle with the input focused (as at launch), shown with the lexicon open,
// hidden by Alt+T, and minimized; and, as the peer, WebKit's MiniBrowser
// showing the same page. With --threads it also lists, per state, the threads
// that used most CPU time, with how often each was scheduled (woke up): what
// keeps it busy. It reports; it fails only when it cannot measure. Each span
// starts once the processes have gone quiet after the step before (see
// settle): what a minute of idling costs, not the tail of the work before it.
//
//   host/tests/with-xvfb.sh --wm node bench/bench_idle.mjs build/host/parlavista \
//       [--seconds N] [--minibrowser PATH|none] [--page DIR] [--threads]
//   (with WITH_XVFB_TIMEOUT above five spans and six minutes)
//
// The program is driven through WebKit's WebDriver (--automation) only to open
// the lexicon and to put the focus in the input; hiding and minimizing go
// through the X keyboard (Alt+T) and the window manager, as the player does.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { openSession } from '../tests/e2e/webdriver_session.mjs';
import { freshHome, overlayArgs } from './overlay_args.mjs';
import { searchWindows } from '../tests/e2e/x_windows.mjs';

const { args, option, binary, minibrowser, pageDir } = overlayArgs(
  'bench_idle.mjs PARLAVISTA [--seconds N] [--minibrowser PATH|none] [--page DIR] [--threads]',
);
const seconds = Number(option('--seconds', '60'));
const showThreads = args.includes('--threads');
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A fresh home: no settings or caches of another run.
const home = freshHome('parlavista-idle-');

// --- processes ---------------------------------------------------------------

function readProc(path) {
  try {
    return readFileSync(`/proc/${path}`, 'utf8');
  } catch {
    return null;
  }
}

const statFields = (stat) => stat.slice(stat.lastIndexOf(')') + 2).split(' ');

function processTree(root, program) {
  const list = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readProc(`${name}/stat`);
    const cmdline = readProc(`${name}/cmdline`);
    if (!stat || cmdline === null) continue;
    list.push({ pid: Number(name), ppid: Number(statFields(stat)[1]), program: cmdline.split('\0')[0] });
  }
  const below = (pid) => {
    for (let at = list.find((p) => p.pid === pid); at; at = list.find((p) => p.pid === at.ppid)) {
      if (at.pid === root) return true;
      if (at.ppid <= 1) return false;
    }
    return false;
  };
  const main = list.find((p) => p.program.endsWith(program) && below(p.pid));
  if (!main) return null;
  const child = (suffix) => list.find((p) => p.ppid === main.pid && p.program.endsWith(suffix))?.pid;
  return { host: main.pid, web: child('WebKitWebProcess'), network: child('WebKitNetworkProcess') };
}

async function untilTree(root, program) {
  for (let i = 0; i < 400; i++) {
    const tree = processTree(root, program);
    if (tree?.web && tree.network) return tree;
    await sleep(50);
  }
  throw new Error(`no ${program} with its web and network processes below process ${root}`);
}

// Per thread: name, CPU time so far in ms (the scheduler's count, in
// nanoseconds: the tick count of /proc/PID/stat moves in 10 ms steps, as
// coarse as the whole budget of a hidden minute) and how often it was
// scheduled (woke up).
function threadTimes(pid) {
  const threads = new Map();
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return threads;
  }
  for (const task of tasks) {
    const status = readProc(`${pid}/task/${task}/status`);
    const schedstat = readProc(`${pid}/task/${task}/schedstat`);
    if (!status || !schedstat) continue;
    const name = /^Name:\s+(.*)$/m.exec(status)?.[1] ?? '?';
    const switches = Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0) +
      Number(/^nonvoluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0);
    threads.set(task, { name, switches, ms: Number(schedstat.split(' ')[0]) / 1e6 });
  }
  return threads;
}

// CPU time of a whole process: its threads' times in ms.
function cpuMs(pid) {
  if (!pid || !readProc(`${pid}/stat`)) return null;
  const threads = threadTimes(pid);
  let ms = 0;
  for (const thread of threads.values()) ms += thread.ms;
  return { ms, threads };
}

// Waits until the work a step started (laying out the lexicon's results, the
// garbage collection after it, the caret's blinking after a key or a focus)
// is over: until the processes together use less than 2 ms of CPU time in
// 6 s (garbage collection comes in bursts with quiet seconds between them),
// for at most 60 s. A cost that recurs more often than that is measured as
// it is, once the 60 s are over.
async function settle(tree) {
  const parts = ['host', 'web', 'network'];
  const total = () => parts.reduce((sum, part) => sum + (cpuMs(tree[part])?.ms ?? 0), 0);
  const start = Date.now();
  let last = total();
  while (Date.now() - start < 60000) {
    await sleep(6000);
    const now = total();
    if (now - last < 2) break;
    last = now;
  }
  return (Date.now() - start) / 1000;
}

const rows = [];
async function measure(who, state, tree) {
  const settled = await settle(tree);
  const parts = ['host', 'web', 'network'];
  const before = Object.fromEntries(parts.map((part) => [part, cpuMs(tree[part])]));
  await sleep(seconds * 1000);
  const perMinute = (ms) => (ms * 60) / seconds;
  const row = { who, state };
  const woke = [];
  for (const part of parts) {
    const after = cpuMs(tree[part]);
    const was = before[part];
    if (was === null || after === null) {
      row[part] = null;
      continue;
    }
    // A thread that ended during the span (WebKit's and GLib's worker
    // threads end when idle) counts with nothing: what it used in the span
    // is in the process's tick count only, whose 10 ms steps are sampled
    // and would swamp the rest.
    const ended = [...was.threads].filter(([task]) => !after.threads.has(task));
    row[part] = perMinute(after.ms - (was.ms - ended.reduce((sum, [, thread]) => sum + thread.ms, 0)));
    if (ended.length > 0) woke.push({ text: `${part}: ${ended.length} thread(s) ended`, ms: -1 });
    for (const [task, now] of after.threads) {
      const then = was.threads.get(task) ?? { switches: 0, ms: 0 };
      if (now.switches > then.switches)
        woke.push({ text: `${part}:${now.name} ${(now.ms - then.ms).toFixed(1)} ms/${now.switches - then.switches}`,
                    ms: now.ms - then.ms });
    }
  }
  row.total = parts.reduce((sum, part) => sum + (row[part] ?? 0), 0);
  rows.push(row);
  if (showThreads) {
    woke.sort((a, b) => b.ms - a.ms);
    console.log(`${who}, ${state} (quiet after ${settled.toFixed(0)} s): threads by CPU time in ${seconds} s (ms/wake-ups): ` +
                `${woke.slice(0, 10).map((entry) => entry.text).join(', ') || 'none'}`);
  }
}

function report() {
  const cell = (ms) => (ms === null || ms === undefined ? '-' : ms.toFixed(0)).padStart(9);
  console.log(`\nCPU time in ms per minute (measured over ${seconds} s from the scheduler's per-thread counts)`);
  console.log(`${'program'.padEnd(24)} ${'state'.padEnd(30)} ${'host'.padStart(9)} ${'web'.padStart(9)} ${'network'.padStart(9)} ${'total'.padStart(9)}`);
  for (const row of rows) {
    console.log(`${row.who.padEnd(24)} ${row.state.padEnd(30)} ${cell(row.host)} ${cell(row.web)} ${cell(row.network)} ${cell(row.total)}`);
  }
}

const xdotool = (...words) => execFileSync('xdotool', words.map(String), { encoding: 'utf8' }).trim();
const mapped = (window) => /Map State: IsViewable/.test(execFileSync('xwininfo', ['-id', window], { encoding: 'utf8' }));
async function until(condition, what) {
  for (let i = 0; i < 200; i++) {
    if (condition()) return;
    await sleep(50);
  }
  throw new Error(`${what} did not happen`);
}

// --- the runs ----------------------------------------------------------------

try {
  const session = await openSession(binary);
  try {
    const { call, path } = session;
    const run = (script) => call('POST', `${path}/execute/sync`, { script, args: [] });
    const tree = await untilTree(process.pid, binary);
    for (let i = 0; !(await run("return !!document.querySelector('textarea')")); i++) {
      if (i > 400) throw new Error('the translator did not appear');
      await sleep(50);
    }
    const window = searchWindows('--onlyvisible', '--name', '^Parlavista \\(Always-On-Top\\)$')[0];
    if (!window) throw new Error('no window on screen');
    // Start-up work (the lexicon, the indexes) is over well before this.
    await sleep(8000);

    xdotool('windowactivate', '--sync', window);
    await run("document.querySelector('textarea').focus()");
    await measure('parlavista', 'shown, idle, input focused', tree);

    await run("document.querySelector('.lexicon-button').click()");
    for (let i = 0; !(await run("return !!document.querySelector('.search-field')")); i++) {
      if (i > 400) throw new Error('the lexicon browser did not appear');
      await sleep(50);
    }
    await sleep(2000);
    await measure('parlavista', 'shown, lexicon open', tree);
    await run("document.querySelector('.back-button').click()");

    xdotool('key', 'alt+t');
    await until(() => !mapped(window), 'hiding by Alt+T');
    await sleep(1000);
    await measure('parlavista', 'hidden by Alt+T', tree);

    xdotool('key', 'alt+t');
    await until(() => mapped(window), 'showing by Alt+T');
    await sleep(500);
    xdotool('windowminimize', '--sync', window);
    await sleep(1000);
    await measure('parlavista', 'minimized', tree);
  } finally {
    await session.close();
  }

  if (minibrowser !== 'none' && existsSync(minibrowser) && existsSync(join(pageDir, 'index.html'))) {
    const child = spawn(minibrowser, ['--allow-file-access-from-file-urls=true', `file://${join(pageDir, 'index.html')}`],
      { stdio: ['ignore', 'ignore', 'ignore'], detached: true });
    try {
      const tree = await untilTree(child.pid, minibrowser);
      await sleep(8000);
      await measure('MiniBrowser (same page)', 'shown, idle', tree);
    } finally {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {}
    }
  } else if (minibrowser !== 'none') {
    console.error(`no MiniBrowser at ${minibrowser} or no page at ${pageDir}: the peer is left out`);
  }
  report();
} catch (error) {
  report();
  console.error(`bench_idle: ${error.message}`);
  process.exitCode = 1;
} finally {
  rmSync(home, { recursive: true, force: true });
}
