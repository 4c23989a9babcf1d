// The translator panel's state in one object and the steps that change it.
import type { RememberedPanel } from '../host';
import { type RecentTranslation, withRecent } from '../rules/recent';
import type { LanguageCode, SourceCode } from '../strings';

/**
 * What the output shows: nothing yet; the offline draft while the online
 * translation is on its way; the final text; or the draft (or the line itself)
 * kept because the online translation was unavailable.
 */
export type OutputKind = 'final' | 'provisional' | 'offline-draft' | 'untranslated';

/** The languages one translation ran with. */
export interface Direction { source: SourceCode; target: LanguageCode }

export interface PanelState {
  input: string;
  output: string;
  outputKind: OutputKind;
  languages: Direction;
  busy: boolean;
  autoCopy: boolean;
  lexiconMode: boolean;
  recent: RecentTranslation[];
  /** Whether the last run's choices have been applied (or found absent). */
  restored: boolean;
  /** The line read and the languages used, while the output shows a reading. */
  reading: { text: string; direction: Direction } | null;
}

export const initialPanelState: PanelState = {
  input: '',
  output: '',
  outputKind: 'final',
  languages: { source: 'auto', target: 'fr' },
  busy: false,
  autoCopy: true,
  lexiconMode: true,
  recent: [],
  restored: false,
  reading: null,
};

export type PanelAction =
  | { type: 'input'; text: string }
  /** Empties the output (and the input too with `input`). */
  | { type: 'clear'; input: boolean }
  | { type: 'languages'; languages: Direction }
  /** New languages; a shown translation becomes the input to translate back. */
  | { type: 'swap'; languages: Direction }
  | { type: 'toggleLexicon' }
  | { type: 'toggleAutoCopy' }
  /** A translation starts; `reading` names the line read, if it is one. */
  | { type: 'begin'; reading: { text: string; direction: Direction } | null }
  | { type: 'draft'; text: string }
  | { type: 'done'; text: string; kind: OutputKind; line: RecentTranslation }
  /** The last run's choices, once: null when there is nothing to restore. */
  | { type: 'restore'; panel: RememberedPanel | null };

const emptyOutput = { output: '', outputKind: 'final', reading: null } as const;

export function panelReducer(state: PanelState, action: PanelAction): PanelState {
  switch (action.type) {
    case 'input':
      return { ...state, input: action.text };
    case 'clear':
      return { ...state, ...emptyOutput, input: action.input ? '' : state.input };
    case 'languages':
      return { ...state, languages: action.languages };
    case 'swap':
      return state.output === ''
        ? { ...state, languages: action.languages }
        : { ...state, ...emptyOutput, languages: action.languages, input: state.output };
    case 'toggleLexicon':
      return { ...state, lexiconMode: !state.lexiconMode };
    case 'toggleAutoCopy':
      return { ...state, autoCopy: !state.autoCopy };
    case 'begin':
      return { ...state, reading: action.reading, busy: true };
    case 'draft':
      return { ...state, output: action.text, outputKind: 'provisional' };
    case 'done':
      return {
        ...state, output: action.text, outputKind: action.kind, busy: false, recent: withRecent(state.recent, action.line),
      };
    case 'restore': {
      if (state.restored) return state;
      const { panel } = action;
      if (!panel) return { ...state, restored: true };
      return {
        ...state, restored: true, languages: { source: panel.source, target: panel.target }, autoCopy: panel.autoCopy,
        lexiconMode: panel.lexiconMode, recent: panel.recent,
      };
    }
  }
}
