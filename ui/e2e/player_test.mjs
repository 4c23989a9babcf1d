// The overlay as a player meets it, in its real window under a window manager:
// the X pointer and keyboard (xdotool), the X clipboard, a local endpoint that
// can be slow or down. One scenario a run, each saving its screenshots.
//   node player_test.mjs SCENARIO PARLAVISTA SCREENSHOT_DIR   (needs DISPLAY and a window manager)
// Scenarios: draft, keyboard, frame, sizes, lexicon.
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { clipboard, openOverlay, searchWindows, setClipboard, sleep, startEndpoint, until, xdotool } from './overlay_driver.mjs';

const [scenario, binary, screenshotDir] = process.argv.slice(2);

const scenarios = {
  // The online translation unavailable, then back: the offline draft is kept,
  // copied and marked as a draft; Enter and the retry control try again. While
  // the online translation is on its way, the draft looks like one.
  async draft(overlay, endpoint) {
    const { run } = overlay;
    const box = () => run(`const box = document.querySelector('.output-box');
      return { kind: box.className, state: box.querySelector('.output-state-text')?.textContent ?? null,
        text: box.querySelector('.output-text')?.textContent ?? '',
        copyDisabled: box.querySelector('.copy-button')?.disabled ?? null,
        busy: box.getAttribute('aria-busy') === 'true',
        toast: document.querySelector('.toast')?.textContent ?? null }`);
    await overlay.clickOn('.language-group:last-of-type .language-button:nth-of-type(2)');  // To : EN
    await overlay.clickOn('.panel-input');
    await overlay.type('salut mon ami');
    await overlay.key('Return');
    const provisional = await until('the draft on screen', async () => {
      const seen = await box();
      return seen.busy && seen.text !== '' ? seen : null;
    });
    assert.equal(provisional.kind, 'output-box is-provisional');
    assert.equal(provisional.state, 'Offline draft — online translation on its way…');
    assert.equal(provisional.copyDisabled, true);
    await overlay.screenshot('defect-10-draft-while-translating');
    const final = await until('the final text', async () => {
      const seen = await box();
      return seen.busy ? null : seen;
    });
    assert.deepEqual([final.kind, final.state, final.copyDisabled], ['output-box', null, false]);
    assert.match(final.text, /my friend/);
    await overlay.screenshot('defect-10-final');

    // Endpoint down: FR -> EN, a line with game words.
    endpoint.mode = 'down';
    endpoint.delayMs = 0;
    const line = 'merci pour le drop, bonne soirée';
    // Pasted: a paste translates by itself.
    setClipboard(line);
    await overlay.key('ctrl+a', 'ctrl+v');
    // The previous translation's toast may still be up: wait for this line's answer.
    const draft = await until('the kept draft', async () => {
      const seen = await box();
      return !seen.busy && seen.toast && seen.text !== final.text ? seen : null;
    });
    assert.equal(draft.kind, 'output-box is-offline-draft');
    assert.equal(draft.state, 'Offline draft — online translation unavailable');
    assert.equal(draft.toast, 'Offline draft copied — online translation unavailable');
    assert.equal(await run("return document.querySelector('.panel-input').value"), line);
    assert.notEqual(draft.text, '');
    await until('the draft in the clipboard', () => clipboard() === draft.text);
    const page = await run('return document.body.innerText');
    assert.doesNotMatch(page, /error|erreur|ECONN|refused|timeout|fetch|network/i);
    await overlay.screenshot('defect-02-offline-draft');

    // Enter tries again: still down, still a draft; back up, the retry control translates.
    const asked = endpoint.requests.length;
    await overlay.key('Return');
    await until('a second try', () => endpoint.requests.length > asked);
    await until('the draft again', async () => (await box()).kind === 'output-box is-offline-draft' && !(await box()).busy);
    endpoint.mode = 'up';
    await overlay.clickOn('.retry-button');
    const retried = await until('the online translation', async () => {
      const seen = await box();
      return !seen.busy && seen.kind === 'output-box' ? seen : null;
    });
    assert.match(retried.text, /thanks/);
    await until('the translation in the clipboard', () => clipboard() === retried.text);
    assert.equal((await box()).toast, 'Translated & copied — Ctrl+V in Dofus');
    await overlay.screenshot('defect-02-retried');
  },

  // Typing at once goes to the input; Tab stops; arrow keys in the language
  // groups; Enter after a toggle; the lexicon's search field and Escape; the
  // input again after Alt+T.
  async keyboard(overlay) {
    const { run } = overlay;
    const input = () => run("return document.querySelector('.panel-input').value");
    // Once the window manager has given the new window the keyboard, typing goes to the input.
    await until('the window focused', () => xdotool('getwindowfocus') === overlay.windowId);
    await overlay.type('bonjour');
    // (the keys reach the page a little after xdotool returns)
    await until('the first typed characters in the input', async () => (await input()) === 'bonjour');
    await overlay.screenshot('defect-08-typed-at-launch');

    // Tab from the input around the page and back: no grip is a stop, each language group is one.
    const stops = [];
    await run("window.__focusMoves = 0; document.addEventListener('focusin', () => window.__focusMoves++)");
    for (let i = 1; i < 40; i++) {
      await overlay.key('Tab');
      await until('the focus to move', () => run('return window.__focusMoves >= arguments[0]', i));
      const here = await run(`const e = document.activeElement;
        return e === document.querySelector('.panel-input') ? 'input'
          : e.closest('.resize-handle') ? 'grip'
          : e.closest('.language-group') ? 'group:' + [...document.querySelectorAll('.language-group')].indexOf(e.closest('.language-group'))
          : (e.className || e.tagName).toString()`);
      if (here === 'input') break;
      stops.push(here);
    }
    assert.ok(!stops.includes('grip'), `grips are Tab stops: ${stops}`);
    assert.deepEqual(stops.filter((stop) => stop.startsWith('group:')), ['group:0', 'group:1']);
    assert.ok(stops.length <= 12, `${stops.length} stops: ${stops}`);

    // Arrow keys inside the source group move the focus, not the choice.
    await run("document.querySelector('.language-group .is-source').focus()");
    const before = await run("return document.activeElement.textContent");
    await overlay.key('Right');
    await until('the next language focused', () => run('return document.activeElement.textContent !== arguments[0]', before));
    assert.ok(await run("return document.activeElement.closest('.language-group') !== null"));

    // A click on a toggle, then Enter: the line is translated and the toggle left alone.
    await overlay.clickOn('.panel-input');
    await overlay.clickOn('.auto-toggle');
    assert.equal(await overlay.focused(), 'dofus-input panel-input');
    const autoCopy = await run("return document.querySelector('.auto-toggle').getAttribute('aria-pressed')");
    await overlay.key('Return');
    await until('the translation', () => run("return document.querySelector('.output-text')?.textContent.length > 0"));
    assert.equal(await run("return document.querySelector('.auto-toggle').getAttribute('aria-pressed')"), autoCopy);

    // Alt+T away and back, from a button: typing goes to the input.
    await overlay.key('shift+Tab');
    const shown = () => searchWindows('--onlyvisible', '--name', '^Parlavista').length > 0;
    xdotool('key', 'alt+t');
    await until('the window hidden', () => !shown());
    await sleep(300);
    xdotool('key', 'alt+t');
    await until('the window shown', shown);
    await until('the input focused', async () => (await overlay.focused()) === 'dofus-input panel-input');
    await overlay.key('ctrl+a');
    await overlay.type('encore');
    await until('the text typed after Alt+T in the input', async () => (await input()) === 'encore');

    // The lexicon: its search field has the keyboard; Escape comes back to the input.
    await overlay.clickOn('.lexicon-button');
    await until('the search field focused', async () => (await overlay.focused()) === 'search-field');
    await overlay.type('bouf');
    await until('the search text', () => run("return document.querySelector('.search-field').value === 'bouf'"));
    await overlay.screenshot('defect-08-lexicon-search-focused');
    await overlay.key('Escape');
    await until('the translator', () => run("return document.querySelector('.lexicon-view') === null"));
    await until('the input focused', async () => (await overlay.focused()) === 'dofus-input panel-input');
  },

  // Window moves and the frame's own stability: a tap moves nothing, a drag
  // moves the window while the button is held only; nothing shifts the page
  // inside the window; right clicks give no navigation menu.
  async frame(overlay) {
    const { run } = overlay;
    // An empty spot of the frame: the panel body's padding, beside the language bar.
    const spot = async () => {
      const [x, y] = await overlay.at('.language-bar', 0, 0.5);
      return [x - 5, y];
    };
    const here = () => overlay.geometry();
    const start = here();
    for (let tap = 0; tap < 4; tap++) {
      const [x, y] = await spot();
      xdotool('mousemove', x, y, 'mousedown', 1, 'mouseup', 1);
      await sleep(150);
      for (let step = 1; step <= 3; step++) {
        xdotool('mousemove', x + step * 40, y + step * 25);
        await sleep(80);
      }
      await sleep(200);
      assert.deepEqual(here(), start, `tap ${tap}: the window followed the pointer`);
    }
    await overlay.screenshot('defect-04-after-taps');
    // A short press that moves a little and is released at once: after it, the pointer moves alone.
    {
      const [x, y] = await spot();
      xdotool('mousemove', x, y, 'mousedown', 1, 'mousemove', x + 3, y + 2, 'mouseup', 1);
      await sleep(300);
      const after = here();
      xdotool('mousemove', x + 120, y + 90);
      await sleep(400);
      assert.deepEqual(here(), after, 'the window followed the pointer after the release');
    }
    // A real drag moves the window by the pointer's travel, and stops at the release.
    {
      const from = here();
      const [x, y] = await spot();
      xdotool('mousemove', x, y, 'mousedown', 1);
      await sleep(120);
      for (let step = 1; step <= 4; step++) {
        xdotool('mousemove', x + step * 15, y + step * 10);
        await sleep(60);
      }
      await sleep(150);
      xdotool('mouseup', 1);
      await sleep(300);
      const moved = here();
      assert.deepEqual([moved.x - from.x, moved.y - from.y], [60, 40]);
      xdotool('mousemove', x + 200, y + 150);
      await sleep(300);
      assert.deepEqual(here(), moved);
    }

    // Nothing scrolls the page inside the window: a press on each edge, a grip focused.
    const offsets = () => run(`const frame = document.querySelector('.hud-frame');
      return [frame.getBoundingClientRect().top, frame.getBoundingClientRect().left, frame.scrollTop, frame.scrollLeft,
        document.scrollingElement.scrollTop, document.body.scrollTop, document.getElementById('root').scrollTop]`);
    const g = here();
    for (const [x, y] of [[g.x + g.w / 2, g.y + 1], [g.x + g.w / 2, g.y + g.h - 2], [g.x + 1, g.y + g.h / 2],
      [g.x + g.w - 2, g.y + g.h / 2]]) {
      await overlay.click([Math.round(x), Math.round(y)]);
      assert.deepEqual(await offsets(), [0, 0, 0, 0, 0, 0, 0], `after a press at ${x},${y}`);
    }
    await run("document.querySelector('.resize-handle-s').focus(); document.querySelector('.hud-frame').scrollTop = 4;");
    await sleep(100);
    assert.deepEqual(await offsets(), [0, 0, 0, 0, 0, 0, 0], 'after a grip was focused');
    await overlay.screenshot('defect-05-after-edge-presses');
    // The corner grip still resizes, from its very corner.
    {
      const before = here();
      const [x, y] = [before.x + before.w - 3, before.y + before.h - 3];
      xdotool('mousemove', x, y, 'mousedown', 1);
      await sleep(120);
      for (let step = 1; step <= 4; step++) {
        xdotool('mousemove', x + step * 10, y + step * 8);
        await sleep(60);
      }
      xdotool('mouseup', 1);
      await until('the larger window', () => here().w === before.w + 40 && here().h === before.h + 32);
      assert.deepEqual([here().x, here().y], [before.x, before.y]);
    }

    // Right clicks: no menu outside the text; the text editing entries in the input.
    // (menus come and go meanwhile: searchWindows walks again when one vanishes mid-search)
    const popups = () => searchWindows('--onlyvisible', '--class', 'parlavista').filter((id) => id !== overlay.windowId);
    await run("document.querySelector('.panel-input').value = ''");
    await overlay.clickOn('.panel-input');
    await overlay.type('garde moi');
    // On a busy machine the page may take the keys late: a press elsewhere before
    // they arrive would take the focus from the input and lose the rest.
    await until('the typed line', async () => (await run("return document.querySelector('.panel-input').value")) === 'garde moi');
    for (const css of ['.language-bar', '.panel-header', '.output-box', '.privacy-note']) {
      await overlay.clickOn(css, 3);
      await sleep(400);
      assert.deepEqual(popups(), [], `a menu opened on ${css}`);
      await overlay.key('Escape');
    }
    await overlay.clickOn('.panel-input', 3);
    const menu = await until('the text menu', () => popups()[0]);
    const height = +/Height: (\d+)/.exec(execFileSync('xwininfo', ['-id', menu], { encoding: 'utf8' }))[1];
    xdotool('key', 'Escape');
    await until('the menu closed', () => popups().length === 0);
    // Four entries at most (cut, copy, paste, select all): a navigation menu or the full editing one is taller.
    assert.ok(height < 160, `menu ${height} px high`);
    assert.equal(await run("return document.querySelector('.panel-input').value"), 'garde moi', 'the page was reloaded');
  },

  // At every size from the minimum up, every control is on screen and none overlaps another.
  async sizes(overlay) {
    const { run } = overlay;
    const layout = (root) => run(`
      const root = document.querySelector(arguments[0]);
      const controls = [...root.querySelectorAll('button, textarea, input, [role="button"], .output-box, .output-caption, .language-caption, .header-title, .browser-counter, .privacy-note')]
        .filter((e) => e.getClientRects().length > 0);
      const boxes = controls.map((e) => { const r = e.getBoundingClientRect();
        return { name: (e.className || e.tagName).toString().split(' ')[0] + ':' + (e.textContent || e.placeholder || '').trim().slice(0, 12),
          l: r.left, t: r.top, r: r.right, b: r.bottom, e }; });
      const clipped = [];
      for (const b of boxes) {
        let inside = b.l >= -0.5 && b.t >= -0.5 && b.r <= innerWidth + 0.5 && b.b <= innerHeight + 0.5;
        // inside every clipping ancestor too
        for (let a = b.e.parentElement; a && inside; a = a.parentElement) {
          const style = getComputedStyle(a);
          if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
          const r = a.getBoundingClientRect();
          inside = b.l >= r.left - 0.5 && b.r <= r.right + 0.5 && b.t >= r.top - 0.5 && b.b <= r.bottom + 0.5;
        }
        if (!inside) clipped.push(b.name);
      }
      const overlapping = [];
      for (let i = 0; i < boxes.length; i++)
        for (let j = i + 1; j < boxes.length; j++) {
          const [p, q] = [boxes[i], boxes[j]];
          if (p.e.contains(q.e) || q.e.contains(p.e)) continue;
          // The clear button sits in the input's corner by design.
          if ([p, q].some((b) => b.e.classList.contains('clear-button')) && [p, q].some((b) => b.e.tagName === 'TEXTAREA')) continue;
          const w = Math.min(p.r, q.r) - Math.max(p.l, q.l), h = Math.min(p.b, q.b) - Math.max(p.t, q.t);
          if (w > 0.5 && h > 0.5) overlapping.push(p.name + ' / ' + q.name);
        }
      const scrolled = [...root.querySelectorAll('*')].filter((e) => {
        const style = getComputedStyle(e);
        return (/(auto|scroll)/.test(style.overflowY) && e.scrollHeight > e.clientHeight + 1) ||
          (/(auto|scroll)/.test(style.overflowX) && e.scrollWidth > e.clientWidth + 1 && !e.classList.contains('category-row'));
      }).map((e) => (e.className || e.tagName).toString());
      return { clipped, overlapping, scrolled };`, root);
    // The output holds a line, as it does while playing.
    await overlay.clickOn('.panel-input');
    await overlay.type('salut les amis');
    await overlay.key('Return');
    await until('the final output', () => run(`return document.querySelector('.output-text') !== null &&
      document.querySelector('.output-box').getAttribute('aria-busy') === 'false'`));
    for (const [w, h] of [[300, 240], [340, 280], [380, 320], [460, 560], [720, 420]]) {
      await overlay.resize(w, h);
      const found = await layout('.translator-panel');
      await overlay.screenshot(`defect-07-translator-${w}x${h}`);
      assert.deepEqual(found, { clipped: [], overlapping: [], scrolled: [] }, `translator at ${w} x ${h}`);
    }
    await overlay.clickOn('.lexicon-button');
    await until('the lexicon', () => run("return document.querySelectorAll('.results-body .results-row').length > 0"));
    for (const [w, h] of [[300, 240], [380, 320], [460, 560]]) {
      await overlay.resize(w, h);
      // The lexicon's body scrolls by design: its header and top bar stay whole.
      const found = await layout('.view-header');
      const bar = await layout('.browser-top-bar');
      await overlay.screenshot(`defect-07-lexicon-${w}x${h}`);
      assert.deepEqual([found.clipped, found.overlapping, bar.overlapping], [[], [], []], `lexicon at ${w} x ${h}`);
      // At least four result rows show whole inside the window.
      const rows = await run(`const body = document.querySelector('.results-body').getBoundingClientRect();
        return [...document.querySelectorAll('.results-body .results-row')].filter((row) => {
          const r = row.getBoundingClientRect();
          return r.top >= body.top - 0.5 && r.bottom <= Math.min(body.bottom, innerHeight) + 0.5;
        }).length`);
      assert.ok(rows >= 4, `${rows} whole result rows at ${w} x ${h}`);
      // The title ends before the window buttons begin, and both lie inside the window.
      const header = await run(`const title = document.querySelector('.lexicon-view .view-title').getBoundingClientRect();
        const buttons = document.querySelector('.lexicon-view .view-header-right').getBoundingClientRect();
        const back = document.querySelector('.lexicon-view .back-button').getBoundingClientRect();
        return { title: [title.left, title.right], buttons: [buttons.left, buttons.right], back: back.right, width: innerWidth };`);
      assert.ok(header.title[1] <= header.buttons[0] + 0.5 && header.title[0] >= header.back - 0.5 &&
        header.buttons[1] <= header.width + 0.5, `lexicon header at ${w} x ${h}: ${JSON.stringify(header)}`);
    }
  },

  // The category chips answer the mouse; the row scrolls by a drag, with no
  // scrollbar over the labels. Cells showing English for lack of the target's
  // form say so.
  async lexicon(overlay) {
    const { run } = overlay;
    await overlay.clickOn('.lexicon-button');
    await until('the categories', () => run("return document.querySelectorAll('.category-button').length > 5"));
    await until('the results', () => run("return document.querySelectorAll('.results-body .results-row').length > 0"));
    const chosen = () => run("return document.querySelector('.category-button.is-selected').textContent");
    assert.match(await chosen(), /^Toutes/);
    assert.equal(await run("const row = document.querySelector('.category-row'); return row.offsetHeight - row.clientHeight"), 0,
      'a scrollbar is drawn in the category row');
    await overlay.clickOn('.category-button:nth-child(3)');
    const third = await run("return document.querySelector('.category-button:nth-child(3)').textContent");
    await until('the third category chosen', async () => (await chosen()) === third);
    const label = third.replace(/ \(\d+\)$/, '');
    await until('its entries', () => run(`const cells = [...document.querySelectorAll('.term-category')];
      return cells.length === 0 || cells.every((cell) => cell.textContent === arguments[0])`, label));
    await overlay.screenshot('defect-01-chip-chosen');
    // A drag on the row scrolls it and chooses nothing.
    const [x, y] = await overlay.at('.category-row', 0.8);
    xdotool('mousemove', x, y, 'mousedown', 1);
    await sleep(100);
    for (let step = 1; step <= 6; step++) {
      xdotool('mousemove', x - step * 25, y);
      await sleep(40);
    }
    xdotool('mouseup', 1);
    await sleep(200);
    assert.ok(await run("return document.querySelector('.category-row').scrollLeft") > 100, 'the row did not scroll');
    assert.equal(await chosen(), third);
    // The wheel scrolls it back.
    xdotool('mousemove', x - 100, y, 'click', 4, 'click', 4, 'click', 4, 'click', 4);
    await until('the row back', () => run("return document.querySelector('.category-row').scrollLeft < 60"));
    await overlay.clickOn('.category-button:nth-child(1)');
    await until('all categories', async () => /^Toutes/.test(await chosen()));

    // Spanish: the English stand-ins carry the EN tag, the Spanish forms do not.
    await overlay.clickOn('.browser-target:nth-of-type(2)');  // ES
    await overlay.clickOn('.search-field');
    await overlay.type('donjon');
    await until('the whole query typed', () => run("return document.querySelector('.search-field').value === 'donjon'"));
    const settled = async () => {
      const first = await run("return document.querySelector('.results-body').innerText");
      await sleep(400);
      return first === await run("return document.querySelector('.results-body').innerText");
    };
    await until('donjon results', settled);
    const cells = await run(`return [...document.querySelectorAll('.results-body .results-row')].map((row) => {
      const cell = row.querySelector('.term-display');
      return [row.querySelector('.term-fr').textContent, cell.firstChild.textContent,
        cell.classList.contains('is-fallback'), cell.querySelector('.fallback-tag')?.textContent ?? null];
    })`);
    const fallbacks = cells.filter(([, , fallback]) => fallback);
    assert.ok(fallbacks.length > 0 && fallbacks.length < cells.length, JSON.stringify(cells));
    for (const [, , , tag] of fallbacks) assert.equal(tag, 'EN');
    for (const [, , fallback, tag] of cells) if (!fallback) assert.equal(tag, null);
    await overlay.screenshot('defect-09-fallback-tag');
    // The tagged forms are the English ones.
    await overlay.clickOn('.browser-target:nth-of-type(1)');  // EN
    await until('English forms', () => run("return document.querySelector('.results-body .fallback-tag') === null"));
    await until('English forms settled', settled);
    const english = new Map(await run(`return [...document.querySelectorAll('.results-body .results-row')].map((row) =>
      [row.querySelector('.term-fr').textContent, row.querySelector('.term-display').textContent])`));
    for (const [fr, display] of fallbacks) assert.equal(display, english.get(fr), fr);
  },
};

const endpoint = await startEndpoint({ delayMs: scenario === 'draft' ? 2500 : 0 });
let overlay;
try {
  overlay = await openOverlay(binary, screenshotDir, { endpoint: endpoint.url });
  const run = scenarios[scenario];
  if (!run) throw new Error(`unknown scenario ${scenario}`);
  await run(overlay, endpoint);
  console.log(`player ${scenario}: ok`);
} finally {
  await overlay?.close();
  await endpoint.close();
}
