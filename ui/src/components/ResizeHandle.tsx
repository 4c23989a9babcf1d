// One resize grip along an edge or at a corner of the frame.
import type { Edge } from '../rules/resizeGeometry';
import { ResizeHandleTooltip } from '../strings';

export interface ResizeHandleProps {
  edge: Edge;
  onPress(edge: Edge, event: PointerEvent): void;
  onMove(event: PointerEvent): void;
  onEnd(event: PointerEvent): void;
  onReset(): void;
}

export function ResizeHandle({ edge, onPress, onMove, onEnd, onReset }: ResizeHandleProps) {
  return (
    <div
      class={`resize-handle resize-handle-${edge}`}
      data-edge={edge}
      data-no-drag=""
      title={ResizeHandleTooltip}
      onPointerDown={(event) => onPress(edge, event)}
      onPointerMove={onMove}
      onPointerUp={onEnd}
      onPointerCancel={onEnd}
      onDblClick={onReset}
    />
  );
}
