// The outermost element of the page: fills the window, resizes the frameless
// native window from eight grips and moves it when a non-interactive part of
// the content is pressed. Geometry goes to the host in logical pixels, at most
// once per display frame.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { getHostWindow, getHostWindowSizing } from '../bridge/DesktopBridge';
import {
  type Edge, type Geometry, type ResizeStart, type SizeLimits, movesPosition, resizeGeometry,
} from '../rules/resizeGeometry';
import { ResizeHandle } from './ResizeHandle';

/** The window's size at start, restored by a double click on a grip. */
export const StartSize = { width: 460, height: 560 } as const;

const Edges: readonly Edge[] = ['n', 's', 'w', 'e', 'nw', 'ne', 'sw', 'se'];

const EdgeCursors: Record<Edge, string> = {
  n: 'ns-resize', s: 'ns-resize', e: 'ew-resize', w: 'ew-resize',
  nw: 'nwse-resize', se: 'nwse-resize', ne: 'nesw-resize', sw: 'nesw-resize',
};

/** Presses on these (or inside them) never move the window. */
const InteractiveSelector = 'button, textarea, input, select, a, [role="button"], [data-no-drag]';

export interface HudFrameProps extends SizeLimits {
  mode: 'window';
  /** CSS background of the frame. */
  background: string;
  children?: ComponentChildren;
}

// Host calls whose failures are dropped: the window keeps its geometry.
function dropFailure(call: () => Promise<unknown> | undefined): void {
  try {
    call()?.catch(() => {});
  } catch {
    // a synchronous failure is dropped as well
  }
}

export function HudFrame({ minWidth, minHeight, maxWidth, maxHeight, background, children }: HudFrameProps) {
  const drag = useRef<ResizeStart | null>(null);
  const pending = useRef<Geometry | null>(null);
  const scheduledFrame = useRef<number | null>(null);
  const [activeEdge, setActiveEdge] = useState<Edge | null>(null);
  const limits: SizeLimits = { minWidth, minHeight, maxWidth, maxHeight };

  // While a resize runs: no text selection, and the edge's cursor everywhere.
  useEffect(() => {
    if (!activeEdge) return;
    const root = document.documentElement;
    const previous = { userSelect: root.style.userSelect, cursor: root.style.cursor };
    root.style.userSelect = 'none';
    root.style.cursor = EdgeCursors[activeEdge];
    return () => {
      root.style.userSelect = previous.userSelect;
      root.style.cursor = previous.cursor;
    };
  }, [activeEdge]);

  useEffect(() => () => {
    if (scheduledFrame.current !== null) cancelAnimationFrame(scheduledFrame.current);
  }, []);

  function applyPendingGeometry(): void {
    scheduledFrame.current = null;
    const geometry = pending.current;
    pending.current = null;
    if (!geometry) return;
    const sizing = getHostWindowSizing();
    if (!sizing) return;
    const { appWindow, LogicalSize, LogicalPosition } = sizing;
    dropFailure(() => appWindow.setSize?.(new LogicalSize(Math.round(geometry.width), Math.round(geometry.height))));
    const { position } = geometry;
    if (position)
      dropFailure(() => appWindow.setPosition?.(new LogicalPosition(Math.round(position.x), Math.round(position.y))));
  }

  function press(edge: Edge, event: PointerEvent): void {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    try {
      (event.currentTarget as Element).setPointerCapture(event.pointerId);
    } catch {
      // without capture the drag still follows moves over the grip
    }
    const start: ResizeStart = {
      edge, pointerX: event.screenX, pointerY: event.screenY, width: window.innerWidth, height: window.innerHeight,
    };
    drag.current = start;
    setActiveEdge(edge);
    if (!movesPosition(edge)) return;
    windowPosition().then((position) => {
      if (drag.current === start) start.window = position;
    }, () => {
      // without the position, the top and left grips change the size only
    });
  }

  function schedule(geometry: Geometry): void {
    pending.current = geometry;
    if (scheduledFrame.current === null) scheduledFrame.current = requestAnimationFrame(applyPendingGeometry);
  }

  // The window's outer position in logical pixels, or undefined when the host cannot tell.
  async function windowPosition(): Promise<{ x: number; y: number } | undefined> {
    const appWindow = getHostWindowSizing()?.appWindow;
    if (!appWindow?.scaleFactor || !appWindow.outerPosition) return undefined;
    const scale = await appWindow.scaleFactor();
    const position = (await appWindow.outerPosition()).toLogical(scale);
    return { x: position.x, y: position.y };
  }

  function move(event: PointerEvent): void {
    const start = drag.current;
    if (start) schedule(resizeGeometry(start, event.screenX, event.screenY, limits));
  }

  // Keyboard resizing: the same geometry as a drag of (dx, dy) from the current size.
  async function nudge(edge: Edge, dx: number, dy: number): Promise<void> {
    const start: ResizeStart = { edge, pointerX: 0, pointerY: 0, width: window.innerWidth, height: window.innerHeight };
    if (movesPosition(edge)) start.window = await windowPosition().catch(() => undefined);
    schedule(resizeGeometry(start, dx, dy, limits));
  }

  function end(event: PointerEvent): void {
    if (!drag.current) return;
    try {
      (event.currentTarget as Element).releasePointerCapture(event.pointerId);
    } catch {
      // already released
    }
    drag.current = null;
    setActiveEdge(null);
  }

  function reset(): void {
    const sizing = getHostWindowSizing();
    if (!sizing) return;
    dropFailure(() => sizing.appWindow.setSize?.(new sizing.LogicalSize(StartSize.width, StartSize.height)));
  }

  function pressFrame(event: PointerEvent): void {
    if (event.button !== 0 || drag.current) return;
    const target = event.target;
    if (!(target instanceof Element) || target.closest(InteractiveSelector)) return;
    // Elements marked as drag regions are moved by the host itself (and keep its
    // double click to maximize).
    const marker = target.getAttribute('data-drag-region');
    if (marker === '' || marker === 'true') return;
    const appWindow = getHostWindow();
    dropFailure(() => appWindow?.startDragging?.({ x: event.screenX, y: event.screenY }));
  }

  return (
    <div class="hud-frame" style={{ background }} onPointerDown={pressFrame}>
      {children}
      <div class="resize-grip-decoration" aria-hidden="true" />
      {Edges.map((edge) => (
        <ResizeHandle key={edge} edge={edge} onPress={press} onMove={move} onEnd={end} onReset={reset}
          onNudge={(at, dx, dy) => void nudge(at, dx, dy)} />
      ))}
    </div>
  );
}
