// Builds a text from its pieces: literal texts and named slots.
import type { Piece } from '../strings';

export type Slots = Partial<Record<'n' | 't' | 'CODE' | 'query', string | number>>;

export function fillPieces(text: string | readonly Piece[], slots: Slots): string {
  if (typeof text === 'string') return text;
  return text.map((piece) => (typeof piece === 'string' ? piece : String(slots[piece.slot] ?? ''))).join('');
}
