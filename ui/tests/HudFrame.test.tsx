import { act, fireEvent, render } from '@testing-library/preact';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { HudFrame } from '../src/components/HudFrame';
import { installFakeHost } from './fakeHost';

function renderFrame() {
  render(
    <HudFrame mode="window" minWidth={300} minHeight={240} maxWidth={2400} maxHeight={1600} background="black">
      <div class="content">
        <div class="bar">bar <span class="label">label</span></div>
        <button type="button">button</button>
        <textarea />
        <div class="output" data-no-drag=""><span class="inner">text</span></div>
        <div class="header" data-drag-region="">header</div>
        <span class="pseudo" role="button">pseudo</span>
      </div>
    </HudFrame>,
  );
}

const grip = (edge: string) => document.querySelector(`.resize-handle-${edge}`)!;
// jsdom has no pointer capture: record it.
function withCapture(target: Element) {
  const capture = { setPointerCapture: vi.fn(), releasePointerCapture: vi.fn() };
  Object.assign(target, capture);
  return capture;
}
const frame = () => vi.advanceTimersByTimeAsync(16);

// jsdom has no layout: the press reads the viewport size from these.
beforeEach(() => {
  vi.useFakeTimers();
  Object.assign(window, { innerWidth: 460, innerHeight: 560 });
});

async function dragGrip(edge: string, moves: [number, number][], { waitForPosition = true } = {}) {
  const target = grip(edge);
  withCapture(target);
  fireEvent.pointerDown(target, { button: 0, pointerId: 1, screenX: 1000, screenY: 1000 });
  if (waitForPosition) await act(async () => { await vi.advanceTimersByTimeAsync(0); });
  for (const [dx, dy] of moves) fireEvent.pointerMove(target, { pointerId: 1, screenX: 1000 + dx, screenY: 1000 + dy });
  await act(async () => { await frame(); });
  fireEvent.pointerUp(target, { pointerId: 1 });
  await act(async () => { await frame(); });
  return target;
}

describe('HudFrame', () => {
  it('draws eight grips with the reset tooltip, exempt from window moves', () => {
    installFakeHost();
    renderFrame();
    const grips = [...document.querySelectorAll('.resize-handle')];
    expect(grips.map((g) => g.getAttribute('data-edge')).sort()).toEqual(['e', 'n', 'ne', 'nw', 's', 'se', 'sw', 'w']);
    for (const g of grips) {
      expect(g.getAttribute('title')).toBe('Glisser pour redimensionner · double-clic pour réinitialiser');
      expect(g.hasAttribute('data-no-drag')).toBe(true);
    }
  });

  // [edge, pointer moves, host calls]
  it.each([
    ['e', [[100, 0]], ['size 560x560']],
    ['e', [[-300, 0]], ['size 300x560']],
    ['se', [[5000, 9000]], ['size 2400x1600']],
    ['s', [[0, 10.6]], ['size 460x571']],
    ['w', [[50, 0]], ['size 410x560', 'position 150,50']],
    ['n', [[0, -40]], ['size 460x600', 'position 100,10']],
    ['nw', [[200, 400]], ['size 300x240', 'position 260,370']],
    // many moves within one display frame: one update, the latest
    ['e', [[10, 0], [20, 0], [30, 0]], ['size 490x560']],
  ] as [string, [number, number][], string[]][])('drag on %s by %j', async (edge, moves, expected) => {
    const { calls } = installFakeHost();
    renderFrame();
    await dragGrip(edge, moves);
    expect(calls).toEqual(expected);
  });

  it('before the window position is known, the left grip changes the size only', async () => {
    const { calls, appWindow } = installFakeHost();
    appWindow.outerPosition.mockRejectedValue(new Error('no position'));
    renderFrame();
    await dragGrip('w', [[50, 0]]);
    expect(calls).toEqual(['size 410x560']);
  });

  it('converts the window position to logical pixels with the scale factor', async () => {
    const { calls } = installFakeHost({ position: { x: 100, y: 50 }, scale: 2 });
    renderFrame();
    await dragGrip('w', [[-20, 0]]);
    expect(calls).toEqual(['size 480x560', 'position 80,50']);
  });

  it('one update per display frame while the pointer keeps moving, pointer captured, nothing after release', async () => {
    const { calls } = installFakeHost();
    renderFrame();
    const target = grip('e');
    const capture = withCapture(target);
    fireEvent.pointerDown(target, { button: 0, pointerId: 7, screenX: 0, screenY: 0 });
    expect(capture.setPointerCapture).toHaveBeenCalledWith(7);
    expect(document.documentElement.style.cursor).toBe('ew-resize');
    expect(document.documentElement.style.userSelect).toBe('none');
    for (let step = 1; step <= 3; step++) {
      fireEvent.pointerMove(target, { pointerId: 7, screenX: step * 10, screenY: 0 });
      fireEvent.pointerMove(target, { pointerId: 7, screenX: step * 10 + 5, screenY: 0 });
      await act(async () => { await frame(); });
    }
    fireEvent.pointerUp(target, { pointerId: 7 });
    expect(capture.releasePointerCapture).toHaveBeenCalledWith(7);
    expect(document.documentElement.style.cursor).toBe('');
    fireEvent.pointerMove(target, { pointerId: 7, screenX: 90, screenY: 0 });
    await act(async () => { await frame(); });
    expect(calls).toEqual(['size 475x560', 'size 485x560', 'size 495x560']);
  });

  it('ignores other buttons on grips and on the frame', async () => {
    const { calls } = installFakeHost();
    renderFrame();
    fireEvent.pointerDown(grip('se'), { button: 2, pointerId: 1, screenX: 0, screenY: 0 });
    fireEvent.pointerMove(grip('se'), { pointerId: 1, screenX: 50, screenY: 50 });
    fireEvent.mouseDown(document.querySelector('.bar')!, { button: 2 });
    fireEvent.mouseMove(document, { buttons: 2 });
    await act(async () => { await frame(); });
    expect(calls).toEqual([]);
  });

  it('a double click on a grip restores the start size', async () => {
    const { calls } = installFakeHost();
    renderFrame();
    fireEvent.dblClick(grip('nw'));
    await act(async () => { await frame(); });
    expect(calls).toEqual(['size 460x560']);
  });

  // [element pressed, moves the window]
  it.each([
    ['.bar', true], ['.label', true], ['.content', true],
    ['button', false], ['textarea', false], ['.output', false], ['.inner', false], ['.pseudo', false],
    ['.resize-handle-e', false],
    ['.header', false],  // the host's drag region moves it (and keeps its double click)
  ])('a press on %s, dragged, moves the window: %s', async (selector, moves) => {
    const { calls } = installFakeHost();
    renderFrame();
    fireEvent.mouseDown(document.querySelector(selector)!, { button: 0, screenX: 321, screenY: 123 });
    fireEvent.mouseMove(document, { buttons: 1, screenX: 330, screenY: 125 });
    await act(async () => { await vi.advanceTimersByTimeAsync(0); });
    expect(calls.filter((call) => call.startsWith('drag'))).toEqual(moves ? ['drag from 321,123'] : []);
  });

  // What follows a press on an empty spot: [events after the press, window moves started]
  it.each([
    ['a tap: press and release without moving', [['up', 0]], 0],
    ['a release, then a move with no button held', [['up', 0], ['move', 0]], 0],
    ['a move after the button was released elsewhere', [['move', 0]], 0],
    ['a drag: one move starts it', [['move', 1]], 1],
    ['a long drag still starts one move', [['move', 1], ['move', 1], ['move', 1]], 1],
    ['the window losing the focus forgets the press', [['blur', 0], ['move', 1]], 0],
  ] as [string, [string, number][], number][])('%s', async (_name, events, expected) => {
    const { appWindow } = installFakeHost();
    renderFrame();
    fireEvent.mouseDown(document.querySelector('.bar')!, { button: 0, screenX: 10, screenY: 10 });
    for (const [kind, buttons] of events) {
      if (kind === 'up') fireEvent.mouseUp(document, { button: 0, buttons });
      else if (kind === 'blur') fireEvent.blur(window);
      else fireEvent.mouseMove(document, { buttons, screenX: 40, screenY: 40 });
    }
    await act(async () => { await vi.advanceTimersByTimeAsync(0); });
    expect(appWindow.startDragging).toHaveBeenCalledTimes(expected);
  });

  it('a press the host already took (default prevented) starts no second move', async () => {
    const { appWindow } = installFakeHost();
    renderFrame();
    const bar = document.querySelector('.bar')!;
    document.addEventListener('mousedown', (event) => event.preventDefault(), { capture: true, once: true });
    fireEvent.mouseDown(bar, { button: 0 });
    fireEvent.mouseMove(document, { buttons: 1, screenX: 50, screenY: 50 });
    await act(async () => { await vi.advanceTimersByTimeAsync(0); });
    expect(appWindow.startDragging).not.toHaveBeenCalled();
  });

  it('sends sizes and positions as plain objects', async () => {
    const { appWindow } = installFakeHost();
    renderFrame();
    await dragGrip('nw', [[-10, -10]]);
    expect(Object.getPrototypeOf(appWindow.setSize.mock.calls[0][0])).toBe(Object.prototype);
    expect(appWindow.setSize.mock.calls[0][0]).toEqual({ width: 470, height: 570 });
    expect(Object.getPrototypeOf(appWindow.setPosition.mock.calls[0][0])).toBe(Object.prototype);
    expect(appWindow.setPosition.mock.calls[0][0]).toEqual({ x: 90, y: 40 });
  });

  it('window operations that fail are dropped', async () => {
    const { appWindow } = installFakeHost();
    appWindow.setSize.mockRejectedValue(new Error('refused'));
    appWindow.startDragging.mockRejectedValue(new Error('refused'));
    renderFrame();
    await dragGrip('e', [[10, 0]]);
    fireEvent.mouseDown(document.querySelector('.bar')!, { button: 0 });
    fireEvent.mouseMove(document, { buttons: 1 });
    await act(async () => { await vi.advanceTimersByTimeAsync(0); });
    expect(appWindow.setSize).toHaveBeenCalledTimes(1);
    expect(appWindow.startDragging).toHaveBeenCalledTimes(1);
  });
});

describe('HudFrame context menu', () => {
  // [element right-clicked, the menu may open]
  it.each([
    ['.bar', false], ['.header', false], ['button', false], ['.output', false], ['.resize-handle-se', false],
    ['textarea', true], ['.text-cell', true],
  ])('right click on %s: menu %s', (selector, allowed) => {
    render(
      <HudFrame mode="window" minWidth={300} minHeight={240} maxWidth={2400} maxHeight={1600} background="black">
        <div class="bar">bar</div><div class="header" data-drag-region="">header</div><button type="button">b</button>
        <div class="output"><textarea /></div><div class="output-text"><b class="text-cell">text</b></div>
      </HudFrame>,
    );
    expect(fireEvent.contextMenu(document.querySelector(selector)!)).toBe(allowed);
  });
});

describe('HudFrame from the keyboard', () => {
  it('grips are not Tab stops', () => {
    installFakeHost();
    renderFrame();
    for (const g of document.querySelectorAll<HTMLElement>('.resize-handle')) expect(g.tabIndex).toBe(-1);
  });

  // Focused another way (a click), a grip still resizes from the keyboard.
  // [edge, key, host calls]
  it.each([
    ['e', 'ArrowRight', ['size 470x560']],
    ['e', 'ArrowLeft', ['size 450x560']],
    ['e', 'ArrowUp', []],
    ['s', 'ArrowDown', ['size 460x570']],
    ['w', 'ArrowLeft', ['size 470x560', 'position 90,50']],
    ['nw', 'ArrowUp', ['size 460x570', 'position 100,40']],
    ['se', 'Enter', ['size 460x560']],
  ])('%s grip, %s', async (edge, key, expected) => {
    vi.useFakeTimers();
    Object.assign(window, { innerWidth: 460, innerHeight: 560 });
    const { calls } = installFakeHost();
    renderFrame();
    const target = grip(edge) as HTMLElement;
    target.focus();
    fireEvent.keyDown(target, { key });
    await act(async () => { await vi.advanceTimersByTimeAsync(16); });
    expect(calls).toEqual(expected);
  });
});
