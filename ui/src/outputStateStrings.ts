// Texts that say what the output is when it is not a finished online
// translation, and the tag of a lexicon cell that shows another language's
// form, in the four interface languages.
import type { LanguageCode } from './strings';

export interface OutputStateStrings {
  /** Above the offline translation while the online one is on its way. */
  provisional: string;
  /** Above the offline translation kept because the online one is unavailable. */
  offlineDraft: string;
  /** Above the line itself, kept untranslated (lexicon mode off) because the online translation is unavailable. */
  untranslated: string;
  toastDraftCopied: string;
  toastUntranslatedCopied: string;
  retry: string;
  retryTitle: string;
  /** The empty output's text while auto-copy is off. */
  placeholderNoCopy: string;
}

export const OutputStates: Record<LanguageCode, OutputStateStrings> = {
  fr: {
    provisional: 'Brouillon hors ligne — traduction en ligne en cours…',
    offlineDraft: 'Brouillon hors ligne — traduction en ligne indisponible',
    untranslated: 'Texte non traduit — traduction en ligne indisponible',
    toastDraftCopied: 'Brouillon hors ligne copié — traduction en ligne indisponible',
    toastUntranslatedCopied: 'Texte non traduit copié — traduction en ligne indisponible',
    retry: 'Réessayer',
    retryTitle: 'Relancer la traduction en ligne (Entrée)',
    placeholderNoCopy: 'La traduction apparaîtra ici. Copie automatique désactivée : elle ne sera pas copiée.',
  },
  en: {
    provisional: 'Offline draft — online translation on its way…',
    offlineDraft: 'Offline draft — online translation unavailable',
    untranslated: 'Not translated — online translation unavailable',
    toastDraftCopied: 'Offline draft copied — online translation unavailable',
    toastUntranslatedCopied: 'Untranslated text copied — online translation unavailable',
    retry: 'Retry',
    retryTitle: 'Try the online translation again (Enter)',
    placeholderNoCopy: 'The translation will appear here. Auto-copy is off: it will not be copied.',
  },
  es: {
    provisional: 'Borrador sin conexión — traducción en línea en curso…',
    offlineDraft: 'Borrador sin conexión — traducción en línea no disponible',
    untranslated: 'Texto sin traducir — traducción en línea no disponible',
    toastDraftCopied: 'Borrador sin conexión copiado — traducción en línea no disponible',
    toastUntranslatedCopied: 'Texto sin traducir copiado — traducción en línea no disponible',
    retry: 'Reintentar',
    retryTitle: 'Reintentar la traducción en línea (Intro)',
    placeholderNoCopy: 'La traducción aparecerá aquí. Copia automática desactivada: no se copiará.',
  },
  pt: {
    provisional: 'Rascunho offline — tradução online a caminho…',
    offlineDraft: 'Rascunho offline — tradução online indisponível',
    untranslated: 'Texto não traduzido — tradução online indisponível',
    toastDraftCopied: 'Rascunho offline copiado — tradução online indisponível',
    toastUntranslatedCopied: 'Texto não traduzido copiado — tradução online indisponível',
    retry: 'Tentar de novo',
    retryTitle: 'Tentar de novo a tradução online (Enter)',
    placeholderNoCopy: 'A tradução aparecerá aqui. Cópia automática desativada: não será copiada.',
  },
};

/** Tag and tooltip of a lexicon cell showing the English form because the term has none in the target language. */
export const FallbackTag = 'EN';
export const FallbackTitles: Record<LanguageCode, (code: string) => string> = {
  fr: (code) => `Pas de forme ${code} connue : forme anglaise`,
  en: (code) => `No known ${code} form: English form shown`,
  es: (code) => `Sin forma ${code} conocida: forma inglesa`,
  pt: (code) => `Sem forma ${code} conhecida: forma inglesa`,
};
