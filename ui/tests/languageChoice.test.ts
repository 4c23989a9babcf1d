import { describe, expect, it } from 'vitest';
import { type LanguageState, chooseSource, chooseTarget, swapLanguages } from '../src/rules/languageChoice';
import type { LanguageCode, SourceCode } from '../src/strings';

type Action = ['source', SourceCode] | ['target', LanguageCode] | ['swap'];
const state = (source: SourceCode, target: LanguageCode, interfaceLanguage: LanguageCode = 'fr'): LanguageState =>
  ({ source, target, interfaceLanguage });

// [from state, action, expected source, target, interface language, root told]
const cases: [LanguageState, Action, SourceCode, LanguageCode, LanguageCode, boolean][] = [
  // choosing "auto" keeps the target and the interface language, and tells no one
  [state('en', 'fr', 'en'), ['source', 'auto'], 'auto', 'fr', 'en', false],
  [state('auto', 'es', 'es'), ['source', 'auto'], 'auto', 'es', 'es', false],
  // source equal to the target: from auto, fr -> en and anything else -> fr
  [state('auto', 'fr'), ['source', 'fr'], 'fr', 'en', 'fr', true],
  [state('auto', 'en'), ['source', 'en'], 'en', 'fr', 'en', true],
  [state('auto', 'pt'), ['source', 'pt'], 'pt', 'fr', 'pt', true],
  // ... otherwise the old source becomes the target
  [state('en', 'fr'), ['source', 'fr'], 'fr', 'en', 'fr', true],
  [state('es', 'pt', 'es'), ['source', 'pt'], 'pt', 'es', 'pt', true],
  // a source other than the target
  [state('auto', 'fr'), ['source', 'es'], 'es', 'fr', 'es', true],
  [state('en', 'fr', 'en'), ['source', 'pt'], 'pt', 'fr', 'pt', true],
  // the selected source again: only the interface language follows
  [state('en', 'fr', 'fr'), ['source', 'en'], 'en', 'fr', 'en', true],
  // target equal to a real source: the two trade places
  [state('en', 'fr'), ['target', 'en'], 'fr', 'en', 'en', true],
  [state('pt', 'es', 'es'), ['target', 'pt'], 'es', 'pt', 'pt', true],
  // target equal to the language auto-detection stands for: no trade
  [state('auto', 'fr'), ['target', 'en'], 'auto', 'en', 'en', true],
  [state('auto', 'fr', 'en'), ['target', 'fr'], 'auto', 'fr', 'fr', true],
  [state('es', 'fr', 'es'), ['target', 'pt'], 'es', 'pt', 'pt', true],
  // swap from auto: the target becomes the source
  [state('auto', 'fr'), ['swap'], 'fr', 'en', 'fr', true],
  [state('auto', 'es'), ['swap'], 'es', 'fr', 'es', true],
  [state('auto', 'en', 'pt'), ['swap'], 'en', 'fr', 'en', true],
  // swap of two real languages
  [state('en', 'fr'), ['swap'], 'fr', 'en', 'fr', true],
  [state('pt', 'es', 'pt'), ['swap'], 'es', 'pt', 'es', true],
];

describe('language choices', () => {
  it.each(cases)('%o + %o -> %s/%s, interface %s, told %s', (from, action, source, target, ui, told) => {
    const result = action[0] === 'source' ? chooseSource(from, action[1])
      : action[0] === 'target' ? chooseTarget(from, action[1]) : swapLanguages(from);
    expect(result).toEqual({ source, target, interfaceLanguage: ui, notify: told });
  });

  it('never leaves a real source equal to the target', () => {
    const codes: LanguageCode[] = ['fr', 'en', 'es', 'pt'];
    const sources: SourceCode[] = ['auto', ...codes];
    for (const source of sources) for (const target of codes) {
      if (source === target) continue;
      const from = state(source, target);
      const results = [swapLanguages(from), ...sources.map((c) => chooseSource(from, c)),
        ...codes.map((c) => chooseTarget(from, c))];
      for (const result of results) if (result.source !== 'auto') expect(result.source).not.toBe(result.target);
    }
  });
});
