import { describe, expect, it } from 'vitest';
import { type Edge, type Geometry, clamp, resizeGeometry } from '../src/rules/resizeGeometry';

const limits = { minWidth: 300, minHeight: 240, maxWidth: 2400, maxHeight: 1600 };
const at100 = { x: 100, y: 50 };

// [edge, window position known, pointer moved by (dx, dy), expected geometry] from a 460 x 560 window at (100, 50)
const cases: [Edge, boolean, number, number, Geometry][] = [
  ['e', true, 100, 0, { width: 560, height: 560 }],
  ['e', true, -300, 0, { width: 300, height: 560 }],
  ['e', true, 0, 500, { width: 460, height: 560 }],
  ['s', true, 40, 30, { width: 460, height: 590 }],
  ['s', true, 0, -400, { width: 460, height: 240 }],
  ['se', true, 5000, 5000, { width: 2400, height: 1600 }],
  // left and top edges keep the opposite edge where it was
  ['w', true, 50, 0, { width: 410, height: 560, position: { x: 150, y: 50 } }],
  ['w', true, -60, 0, { width: 520, height: 560, position: { x: 40, y: 50 } }],
  ['w', true, 400, 0, { width: 300, height: 560, position: { x: 260, y: 50 } }],
  ['n', true, 0, 100, { width: 460, height: 460, position: { x: 100, y: 150 } }],
  ['nw', true, -20, -30, { width: 480, height: 590, position: { x: 80, y: 20 } }],
  ['ne', true, 30, -30, { width: 490, height: 590, position: { x: 100, y: 20 } }],
  ['sw', true, -30, 30, { width: 490, height: 590, position: { x: 70, y: 50 } }],
  // before the window's position is known, only the size changes
  ['w', false, 50, 0, { width: 410, height: 560 }],
  ['nw', false, -20, -30, { width: 480, height: 590 }],
];

describe('resize geometry', () => {
  it.each(cases)('%s (position known: %s) by %i,%i', (edge, known, dx, dy, expected) => {
    const start = { edge, pointerX: 700, pointerY: 400, width: 460, height: 560, window: known ? at100 : undefined };
    expect(resizeGeometry(start, 700 + dx, 400 + dy, limits)).toEqual(expected);
  });

  it('keeps a minimal window where it is when the top-left grip moves inwards', () => {
    const start = { edge: 'nw' as const, pointerX: 10, pointerY: 10, width: 300, height: 240, window: { x: 200, y: 100 } };
    expect(resizeGeometry(start, 60, 80, limits)).toEqual({ width: 300, height: 240, position: { x: 200, y: 100 } });
  });

  it.each([[5, 0, 10, 5], [-1, 0, 10, 0], [11, 0, 10, 10], [3, 4, 2, 2]])('clamp(%d, %d, %d) = %d', (v, lo, hi, out) => {
    expect(clamp(v, lo, hi)).toBe(out);
  });
});
