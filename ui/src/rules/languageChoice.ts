// The translator's language choices: which source, target and interface
// language each action leaves, and whether the root hears of the change.
import type { LanguageCode, SourceCode } from '../strings';

export interface LanguageState {
  source: SourceCode;
  target: LanguageCode;
  interfaceLanguage: LanguageCode;
}

export interface LanguageChoice extends LanguageState {
  /** The root is told the (possibly unchanged) interface language. */
  notify: boolean;
}

export function chooseSource(state: LanguageState, code: SourceCode): LanguageChoice {
  if (code === 'auto') return { ...state, source: 'auto', notify: false };
  let target = state.target;
  if (code === state.target) {
    if (state.source === 'auto') target = code === 'fr' ? 'en' : 'fr';
    else target = state.source;
  }
  return { source: code, target, interfaceLanguage: code, notify: true };
}

export function chooseTarget(state: LanguageState, code: LanguageCode): LanguageChoice {
  if (state.source !== 'auto' && code === state.source)
    return { source: state.target, target: code, interfaceLanguage: code, notify: true };
  return { ...state, target: code, interfaceLanguage: code, notify: true };
}

export function swapLanguages(state: LanguageState): LanguageChoice {
  if (state.source === 'auto') {
    return {
      source: state.target,
      target: state.target === 'fr' ? 'en' : 'fr',
      interfaceLanguage: state.target,
      notify: true,
    };
  }
  return { source: state.target, target: state.source, interfaceLanguage: state.target, notify: true };
}
