// Window geometry while a grip is dragged, in logical pixels.

export type Edge = 'n' | 's' | 'e' | 'w' | 'ne' | 'nw' | 'se' | 'sw';

export interface SizeLimits { minWidth: number; minHeight: number; maxWidth: number; maxHeight: number }

export interface ResizeStart {
  edge: Edge;
  /** Pointer's screen position at the press. */
  pointerX: number;
  pointerY: number;
  /** Viewport size at the press (the window's inner size). */
  width: number;
  height: number;
  /** Window's outer position; known only for edges with n or w, once the host answered. */
  window?: { x: number; y: number };
}

export interface Geometry {
  width: number;
  height: number;
  position?: { x: number; y: number };
}

export function clamp(value: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, value));
}

export const movesPosition = (edge: Edge): boolean => edge.includes('n') || edge.includes('w');

export function resizeGeometry(start: ResizeStart, screenX: number, screenY: number, limits: SizeLimits): Geometry {
  const dx = screenX - start.pointerX;
  const dy = screenY - start.pointerY;
  const { edge } = start;
  let width = start.width;
  let height = start.height;
  if (edge.includes('e')) width = clamp(start.width + dx, limits.minWidth, limits.maxWidth);
  if (edge.includes('w')) width = clamp(start.width - dx, limits.minWidth, limits.maxWidth);
  if (edge.includes('s')) height = clamp(start.height + dy, limits.minHeight, limits.maxHeight);
  if (edge.includes('n')) height = clamp(start.height - dy, limits.minHeight, limits.maxHeight);
  const geometry: Geometry = { width, height };
  if (start.window && movesPosition(edge)) {
    // The opposite edge stays where it was.
    geometry.position = {
      x: edge.includes('w') ? start.window.x + (start.width - width) : start.window.x,
      y: edge.includes('n') ? start.window.y + (start.height - height) : start.window.y,
    };
  }
  return geometry;
}
