// The lexicon browser's own texts beyond its column and message strings, by
// interface language: the label of its language row, the name of its category
// row, and how a result found through another form names that form.
import type { LanguageCode } from './strings';

export interface BrowserExtraStrings {
  languageLabel: string;
  categoriesName: string;
  /** Names the Spanish or Portuguese form (CODE "ES" or "PT") a result was found through. */
  foundAs(code: string, form: string): string;
}

export const BrowserExtraStrings: Record<LanguageCode, BrowserExtraStrings> = {
  fr: { languageLabel: 'Interface :', categoriesName: 'Catégories', foundAs: (code, form) => `trouvé par ${code} : ${form}` },
  en: { languageLabel: 'Interface:', categoriesName: 'Categories', foundAs: (code, form) => `found as ${code}: ${form}` },
  es: { languageLabel: 'Interfaz:', categoriesName: 'Categorías', foundAs: (code, form) => `hallado como ${code}: ${form}` },
  pt: { languageLabel: 'Interface:', categoriesName: 'Categorias', foundAs: (code, form) => `encontrado como ${code}: ${form}` },
};
