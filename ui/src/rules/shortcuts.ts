// The translator's keyboard shortcuts, read from a key press. Digits are read
// by key position, so that they work on keyboards where the digit row needs
// Shift (AZERTY); letters and signs by the character they type.
import type { LanguageCode, SourceCode } from '../strings';

export interface KeyPress {
  key: string;
  code: string;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

export type PanelShortcut =
  | { kind: 'target'; code: LanguageCode }
  | { kind: 'source'; code: SourceCode }
  | { kind: 'swap' };

/** The languages in the order of their digits: Ctrl+1 is French, Ctrl+4 Portuguese. */
export const ShortcutLanguages: readonly LanguageCode[] = ['fr', 'en', 'es', 'pt'];

function digit(code: string): number | null {
  const match = /^(?:Digit|Numpad)([0-9])$/.exec(code);
  return match ? Number(match[1]) : null;
}

/** Ctrl+1…4 target, Ctrl+0 source auto, Ctrl+Shift+1…4 source, Alt+S swap; else null. */
export function panelShortcut(press: KeyPress): PanelShortcut | null {
  if (press.metaKey) return null;
  if (press.altKey && !press.ctrlKey && !press.shiftKey) {
    const letter = press.key.length === 1 && /[a-z]/i.test(press.key) ? press.key.toLowerCase() : null;
    return (letter ?? (press.code === 'KeyS' ? 's' : null)) === 's' ? { kind: 'swap' } : null;
  }
  if (!press.ctrlKey || press.altKey) return null;
  const n = digit(press.code);
  if (n === null || n > 4) return null;
  if (n === 0) return press.shiftKey ? null : { kind: 'source', code: 'auto' };
  const code = ShortcutLanguages[n - 1];
  return press.shiftKey ? { kind: 'source', code } : { kind: 'target', code };
}

/** Ctrl+Plus: 1, Ctrl+Minus: -1, else null. */
export function textSizeShortcut(press: KeyPress): 1 | -1 | null {
  if (!press.ctrlKey || press.altKey || press.metaKey) return null;
  if (press.key === '+' || press.key === '=' || press.code === 'NumpadAdd') return 1;
  if (press.key === '-' || press.code === 'NumpadSubtract') return -1;
  return null;
}

export const MinTextSize = 80;
export const MaxTextSize = 160;
export const TextSizeStep = 10;

/** The text size one step larger (1) or smaller (-1), within 80–160 %. */
export function steppedTextSize(size: number, direction: 1 | -1): number {
  const stepped = Math.round(size / TextSizeStep) * TextSizeStep + direction * TextSizeStep;
  return Math.min(MaxTextSize, Math.max(MinTextSize, stepped));
}

/** The shortcut of a language button, shown to assistive technology and in the settings. */
export function languageShortcut(side: 'source' | 'target', code: SourceCode): string {
  if (code === 'auto') return 'Control+0';
  const n = ShortcutLanguages.indexOf(code) + 1;
  return side === 'source' ? `Control+Shift+${n}` : `Control+${n}`;
}
