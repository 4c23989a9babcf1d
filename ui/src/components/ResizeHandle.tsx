// One resize grip along an edge or at a corner of the frame.
import type { Edge } from '../rules/resizeGeometry';
import { ResizeHandleTooltip } from '../strings';

export interface ResizeHandleProps {
  edge: Edge;
  onPress(edge: Edge, event: PointerEvent): void;
  onMove(event: PointerEvent): void;
  onEnd(event: PointerEvent): void;
  onReset(): void;
  /** Keyboard resizing by (dx, dy) logical pixels. */
  onNudge(edge: Edge, dx: number, dy: number): void;
}

/** Logical pixels per arrow key press. */
export const KeyboardStep = 10;

const ArrowSteps: Record<string, [number, number, 'x' | 'y']> = {
  ArrowLeft: [-KeyboardStep, 0, 'x'], ArrowRight: [KeyboardStep, 0, 'x'],
  ArrowUp: [0, -KeyboardStep, 'y'], ArrowDown: [0, KeyboardStep, 'y'],
};

// Grips are not Tab stops; focused another way (a click), arrow keys move the
// grip along its own axes and Enter restores the start size.
export function ResizeHandle({ edge, onPress, onMove, onEnd, onReset, onNudge }: ResizeHandleProps) {
  function onKeyDown(event: KeyboardEvent): void {
    if (event.key === 'Enter') {
      event.preventDefault();
      onReset();
      return;
    }
    const step = ArrowSteps[event.key];
    if (!step) return;
    const [dx, dy, axis] = step;
    const horizontal = edge.includes('e') || edge.includes('w');
    const vertical = edge.includes('n') || edge.includes('s');
    if ((axis === 'x' && !horizontal) || (axis === 'y' && !vertical)) return;
    event.preventDefault();
    onNudge(edge, dx, dy);
  }

  return (
    <div
      class={`resize-handle resize-handle-${edge}`}
      data-edge={edge}
      data-no-drag=""
      title={ResizeHandleTooltip}
      tabIndex={-1}
      onKeyDown={onKeyDown}
      onPointerDown={(event) => onPress(edge, event)}
      onPointerMove={onMove}
      onPointerUp={onEnd}
      onPointerCancel={onEnd}
      onDblClick={onReset}
    />
  );
}
