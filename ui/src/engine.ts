// The engine calls of the page, one typed function each. The host runs them
// (lexicon, offline translator, pipeline, heuristics); tests give the
// components a fake engine through EngineContext.
import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import { callEngine } from './bridge/DesktopBridge';
import type { LanguageCode, SourceCode } from './strings';

export interface LexiconSummary { total: number; origin?: string; warning?: string | null }
export interface CategoryLabel { id: string; label: string }
export interface CategoryCount extends CategoryLabel { count: number }
export interface LexiconCounts { total: number; categories: CategoryCount[] }
export interface LexiconRow {
  fr: string;
  display: string;
  /** The language of `display`: the target's, or "en" where the term has no form in the target language. */
  displayLanguage?: LanguageCode;
  category: string;
  categoryLabel: string;
  aliases_fr: string[];
  note?: string;
  /** The Spanish, Portuguese or alias form the query was found in, when it is not the displayed one. */
  matched?: { field: 'es' | 'pt' | 'alias'; form: string };
}
export interface LexiconSearchAnswer { total: number; results: LexiconRow[] }
export interface LexiconSearchRequest {
  query: string;
  category: string;
  target: LanguageCode;
  language: LanguageCode;
  limit: number;
}
export interface IntelligibilityReport {
  isIncomprehensible: boolean;
  score: number;
  reasons: string[];
  unknownTokens: string[];
  detectedLanguage: string;
}

export interface Engine {
  loadLexicon(): Promise<LexiconSummary | null>;
  lexiconCounts(language: LanguageCode): Promise<LexiconCounts>;
  categoryTable(language: LanguageCode): Promise<CategoryLabel[]>;
  lexiconSearch(request: LexiconSearchRequest): Promise<LexiconSearchAnswer>;
  translateOffline(text: string, source: SourceCode, target: LanguageCode): Promise<string>;
  translateChatLine(text: string, source: SourceCode, target: LanguageCode, useLexicon: boolean): Promise<string | null>;
  assessIntelligibility(text: string, source: SourceCode, machineResult: string | null, target: LanguageCode):
    Promise<IntelligibilityReport>;
  /** One request to the machine-translation service as set now; null when it gave no translation. */
  requestMachineTranslation(text: string, source: SourceCode, target: LanguageCode):
    Promise<{ text: string; effectiveTarget?: string } | null>;
}

export const hostEngine: Engine = {
  loadLexicon: () => callEngine('loadLexicon', {}),
  lexiconCounts: (language) => callEngine('lexiconCounts', { language }),
  categoryTable: (language) => callEngine('categoryTable', { language }),
  lexiconSearch: (request) => callEngine('lexiconSearch', request),
  translateOffline: (text, source, target) => callEngine('translateOffline', { text, source, target }),
  translateChatLine: (text, source, target, useLexicon) =>
    callEngine('translateChatLine', { text, source, target, useLexicon }),
  assessIntelligibility: (text, source, machineResult, target) =>
    callEngine('assessIntelligibility', { text, source, machineResult, target }),
  requestMachineTranslation: (text, source, target) => callEngine('requestMachineTranslation', { text, source, target }),
};

export const EngineContext = createContext<Engine>(hostEngine);

export function useEngine(): Engine {
  return useContext(EngineContext);
}
