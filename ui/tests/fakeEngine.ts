// A scripted engine for component tests: every call is recorded, and answers
// come from functions the test sets (by default at once).
import { vi } from 'vitest';
import type { CategoryCount, Engine, IntelligibilityReport, LexiconRow, LexiconSearchRequest } from '../src/engine';
import type { LanguageCode } from '../src/strings';

export interface Deferred<T> { promise: Promise<T>; resolve(value: T): void; reject(error: unknown): void }

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => { resolve = ok; reject = fail; });
  return { promise, resolve, reject };
}

export const Categories = [
  { id: 'monster', fr: 'Monstres', en: 'Monsters' },
  { id: 'boss', fr: 'Boss', en: 'Bosses' },
  { id: 'zone', fr: 'Zones', en: 'Areas' },
];

export const labelOf = (id: string, language: LanguageCode) => {
  const category = Categories.find((entry) => entry.id === id);
  return category ? (language === 'en' ? category.en : category.fr) : id;
};

export interface FakeTerm { fr: string; en: string; es?: string; category: string; aliases_fr?: string[] }

/** A small lexicon searched the way the engine searches: substring of the lower-cased forms. */
export function searchTerms(terms: FakeTerm[], request: LexiconSearchRequest) {
  const q = request.query.trim().toLowerCase();
  const matching = terms.filter((term) =>
    (request.category === 'all' || term.category === request.category) &&
    (q === '' || [term.fr, term.en, term.es ?? '', ...(term.aliases_fr ?? [])].some((form) => form.toLowerCase().includes(q))));
  const results: LexiconRow[] = matching.slice(0, request.limit).map((term) => ({
    fr: term.fr,
    display: request.target === 'es' && term.es ? term.es : term.en,
    displayLanguage: request.target === 'es' && term.es ? 'es' : 'en',
    category: term.category,
    categoryLabel: labelOf(term.category, request.language),
    aliases_fr: term.aliases_fr ?? [],
  }));
  return { total: matching.length, results };
}

export const ComprehensibleReport: IntelligibilityReport = {
  isIncomprehensible: false, score: 0.9, reasons: [], unknownTokens: [], detectedLanguage: 'fr',
};

export function fakeEngine(terms: FakeTerm[] = []) {
  const engine = {
    loadLexicon: vi.fn<Engine['loadLexicon']>(async () => ({ total: terms.length })),
    lexiconCounts: vi.fn<Engine['lexiconCounts']>(async (language) => ({
      total: terms.length,
      categories: Categories.map((category): CategoryCount => ({
        id: category.id, label: labelOf(category.id, language),
        count: terms.filter((term) => term.category === category.id).length,
      })),
    })),
    categoryTable: vi.fn<Engine['categoryTable']>(async (language) =>
      Categories.map((category) => ({ id: category.id, label: labelOf(category.id, language) }))),
    lexiconSearch: vi.fn<Engine['lexiconSearch']>(async (request) => searchTerms(terms, request)),
    translateOffline: vi.fn<Engine['translateOffline']>(async (text, _source, target) => `offline:${target}:${text}`),
    translateChatLine: vi.fn<Engine['translateChatLine']>(async (text, _source, target) => `online:${target}:${text}`),
    assessIntelligibility: vi.fn<Engine['assessIntelligibility']>(async () => ComprehensibleReport),
    requestMachineTranslation: vi.fn<Engine['requestMachineTranslation']>(async (text, _source, target) =>
      ({ text: `mt:${target}:${text}`, effectiveTarget: target })),
  } satisfies Engine;
  return engine;
}
