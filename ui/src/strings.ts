// Transcribed from the product's string tables.
// Interface strings of the page, keyed by interface language.

export type LanguageCode = "fr" | "en" | "es" | "pt";
export type SourceCode = "auto" | LanguageCode;
export interface LanguageOption<C extends string = LanguageCode> { code: C; label: string; name: string }

export const TargetLanguages: readonly LanguageOption[] = [{"code": "fr", "label": "FR", "name": "Français"}, {"code": "en", "label": "EN", "name": "English"}, {"code": "es", "label": "ES", "name": "Español"}, {"code": "pt", "label": "PT", "name": "Português"}] as const;
export const SourceLanguages: readonly LanguageOption<SourceCode>[] = [{"code": "auto", "label": "AUTO", "name": "Auto-détection"}, {"code": "fr", "label": "FR", "name": "Français"}, {"code": "en", "label": "EN", "name": "English"}, {"code": "es", "label": "ES", "name": "Español"}, {"code": "pt", "label": "PT", "name": "Português"}] as const;

export const PanelStrings = {
  "fr": {
    "lexicon": "Lexique",
    "lexiconTitle": "Ouvrir le lexique du jeu (19 030+ termes)",
    "from": "De :",
    "to": "Vers :",
    "swapTitle": "Inverser le sens",
    "inputPlaceholder": "Écrivez ou collez votre texte ici...",
    "clearTitle": "Effacer",
    "privacyNote": "Traduction via service en ligne (aucune donnée conservée)",
    "translate": "Traduire",
    "translating": "Traduction...",
    "autoTitle": "Auto-copie : copie automatiquement la traduction dans le presse-papier",
    "outputLabel": "Traduction",
    "outputPlaceholder": "La traduction apparaîtra ici et sera copiée automatiquement dans votre presse-papier...",
    "copy": "Copier",
    "copied": "Copié",
    "copyTitle": "Copier le texte traduit",
    "toastCopied": "Copié dans le presse-papier !",
    "toastTranslatedCopied": "Traduit & copié — Ctrl+V dans Dofus",
    "toastClipboardRestricted": "Presse-papier restreint. Cliquez sur Copier manuellement.",
    "lexiconOn": "Lexique : ON",
    "lexiconOff": "Lexique : OFF",
    "lexiconOnTitle": "Lexique Dofus activé — protège les noms et abréviations du jeu. Cliquer pour traduire en discussion libre (small talk).",
    "lexiconOffTitle": "Lexique Dofus désactivé — mode discussion libre (small talk). Cliquer pour réactiver le lexique du jeu."
  },
  "en": {
    "lexicon": "Lexicon",
    "lexiconTitle": "Open the game lexicon (19,030+ terms)",
    "from": "From :",
    "to": "To :",
    "swapTitle": "Swap languages",
    "inputPlaceholder": "Type or paste your text here...",
    "clearTitle": "Clear",
    "privacyNote": "Translated via online service (no data stored)",
    "translate": "Translate",
    "translating": "Translating...",
    "autoTitle": "Auto-copy: automatically copies the translation to your clipboard",
    "outputLabel": "Translation",
    "outputPlaceholder": "The translation will appear here and will be automatically copied to your clipboard...",
    "copy": "Copy",
    "copied": "Copied",
    "copyTitle": "Copy translated text",
    "toastCopied": "Copied to clipboard!",
    "toastTranslatedCopied": "Translated & copied — Ctrl+V in Dofus",
    "toastClipboardRestricted": "Clipboard restricted. Click Copy manually.",
    "lexiconOn": "Lexicon : ON",
    "lexiconOff": "Lexicon : OFF",
    "lexiconOnTitle": "Game lexicon ON — protects Dofus terms and slang. Click for casual small-talk mode.",
    "lexiconOffTitle": "Game lexicon OFF — casual small-talk mode. Click to re-enable game terminology."
  },
  "es": {
    "lexicon": "Léxico",
    "lexiconTitle": "Abrir el léxico del juego (19 030+ términos)",
    "from": "De :",
    "to": "A :",
    "swapTitle": "Invertir idiomas",
    "inputPlaceholder": "Escribe o pega tu texto aquí...",
    "clearTitle": "Borrar",
    "privacyNote": "Traducido mediante servicio en línea (no se almacenan datos)",
    "translate": "Traducir",
    "translating": "Traduciendo...",
    "autoTitle": "Auto-copia: copia automáticamente la traducción al portapapeles",
    "outputLabel": "Traducción",
    "outputPlaceholder": "La traducción aparecerá aquí y se copiará automáticamente en tu portapapeles...",
    "copy": "Copiar",
    "copied": "Copiado",
    "copyTitle": "Copiar texto traducido",
    "toastCopied": "¡Copiado al portapapeles!",
    "toastTranslatedCopied": "Traducido y copiado — Ctrl+V en Dofus",
    "toastClipboardRestricted": "Portapapeles restringido. Haz clic en Copiar manualmente.",
    "lexiconOn": "Léxico : ON",
    "lexiconOff": "Léxico : OFF",
    "lexiconOnTitle": "Léxico del juego ACTIVADO — protege términos y jerga. Clic para charla libre.",
    "lexiconOffTitle": "Léxico del juego DESACTIVADO — modo charla libre. Clic para reactivar el léxico."
  },
  "pt": {
    "lexicon": "Léxico",
    "lexiconTitle": "Abrir o léxico do jogo (19 030+ termos)",
    "from": "De :",
    "to": "Para :",
    "swapTitle": "Inverter idiomas",
    "inputPlaceholder": "Digite ou cole seu texto aqui...",
    "clearTitle": "Limpar",
    "privacyNote": "Traduzido via serviço online (nenhum dado armazenado)",
    "translate": "Traduzir",
    "translating": "Traduzindo...",
    "autoTitle": "Auto-cópia: copia automaticamente a tradução para a área de transferência",
    "outputLabel": "Tradução",
    "outputPlaceholder": "A tradução aparecerá aqui e será copiada automaticamente para a sua área de transferência...",
    "copy": "Copiar",
    "copied": "Copiado",
    "copyTitle": "Copiar texto traduzido",
    "toastCopied": "Copiado para a área de transferência!",
    "toastTranslatedCopied": "Traduzido e copiado — Ctrl+V no Dofus",
    "toastClipboardRestricted": "Área de transferência restrita. Clique em Copiar manualmente.",
    "lexiconOn": "Léxico : ON",
    "lexiconOff": "Léxico : OFF",
    "lexiconOnTitle": "Léxico do jogo ATIVADO — protege termos e gírias. Clique para conversa livre.",
    "lexiconOffTitle": "Léxico do jogo DESATIVADO — modo conversa livre. Clique para reativar o léxico."
  }
} as const;
export type PanelStringTable = (typeof PanelStrings)["fr"];

/** A text built from pieces: literal text and named slots (n, t, CODE, query). */
export type Piece = string | { slot: "n" | "t" | "CODE" | "query" };
export const LexiconBrowserStrings = {
  "fr": {
    "translationLabel": "Traduction :",
    "searchPlaceholder": [
      "Rechercher parmi ",
      {
        "slot": "n"
      },
      " termes (monstres, donjons, quêtes, équipements)..."
    ],
    "clear": "✕",
    "termsCount": "termes",
    "allCategories": "Toutes",
    "colFr": "Français",
    "colTranslation": [
      "Traduction (",
      {
        "slot": "CODE"
      },
      ")"
    ],
    "colCategory": "Catégorie",
    "colActions": "Action",
    "noResult": [
      "Aucun terme trouvé pour ",
      {
        "slot": "query"
      }
    ],
    "noResultHint": "Essayez un nom de monstre, donjon, quête, sort ou équipement.",
    "aliasLabel": "Alias :",
    "copy": "Copier",
    "showingFirst": [
      "Affichage des ",
      {
        "slot": "n"
      },
      " premiers résultats sur ",
      {
        "slot": "t"
      },
      "."
    ]
  },
  "en": {
    "translationLabel": "Translation :",
    "searchPlaceholder": [
      "Search across ",
      {
        "slot": "n"
      },
      " terms (monsters, dungeons, quests, items)..."
    ],
    "clear": "✕",
    "termsCount": "terms",
    "allCategories": "All",
    "colFr": "French",
    "colTranslation": [
      "Translation (",
      {
        "slot": "CODE"
      },
      ")"
    ],
    "colCategory": "Category",
    "colActions": "Action",
    "noResult": [
      "No term found for ",
      {
        "slot": "query"
      }
    ],
    "noResultHint": "Try a monster, dungeon, quest, spell, or item name.",
    "aliasLabel": "Aliases:",
    "copy": "Copy",
    "showingFirst": [
      "Showing first ",
      {
        "slot": "n"
      },
      " results out of ",
      {
        "slot": "t"
      },
      "."
    ]
  },
  "es": {
    "translationLabel": "Traducción :",
    "searchPlaceholder": [
      "Buscar entre ",
      {
        "slot": "n"
      },
      " términos (monstruos, mazmorras, misiones, objetos)..."
    ],
    "clear": "✕",
    "termsCount": "términos",
    "allCategories": "Todas",
    "colFr": "Francés",
    "colTranslation": [
      "Traducción (",
      {
        "slot": "CODE"
      },
      ")"
    ],
    "colCategory": "Categoría",
    "colActions": "Acción",
    "noResult": [
      "No se encontró ningún término para ",
      {
        "slot": "query"
      }
    ],
    "noResultHint": "Prueba con el nombre de un monstruo, mazmorra, misión u objeto.",
    "aliasLabel": "Alias:",
    "copy": "Copiar",
    "showingFirst": [
      "Mostrando los primeros ",
      {
        "slot": "n"
      },
      " resultados de ",
      {
        "slot": "t"
      },
      "."
    ]
  },
  "pt": {
    "translationLabel": "Tradução :",
    "searchPlaceholder": [
      "Pesquisar entre ",
      {
        "slot": "n"
      },
      " termos (monstros, calabouços, missões, itens)..."
    ],
    "clear": "✕",
    "termsCount": "termos",
    "allCategories": "Todas",
    "colFr": "Francês",
    "colTranslation": [
      "Tradução (",
      {
        "slot": "CODE"
      },
      ")"
    ],
    "colCategory": "Categoria",
    "colActions": "Ação",
    "noResult": [
      "Nenhum termo encontrado para ",
      {
        "slot": "query"
      }
    ],
    "noResultHint": "Tente o nome de um monstro, calabouço, missão ou item.",
    "aliasLabel": "Alias:",
    "copy": "Copiar",
    "showingFirst": [
      "Mostrando os primeiros ",
      {
        "slot": "n"
      },
      " resultados de ",
      {
        "slot": "t"
      },
      "."
    ]
  }
} as const;

export const BrowserTargetLanguages: readonly LanguageOption[] = [{"code": "en", "label": "EN", "name": "English"}, {"code": "es", "label": "ES", "name": "Español"}, {"code": "pt", "label": "PT", "name": "Português"}] as const;
export const BrowserLanguages: readonly LanguageCode[] = ["fr", "en", "es", "pt"] as const;
export const BrowserLanguageTooltip = "Langue de l'interface et des catégories";
export const CategoryScrollNames = {"left": "Défiler les catégories à gauche", "right": "Défiler les catégories à droite"} as const;

export const WindowButtonStrings = {"minimize": {"text": "—", "title": "Réduire (Alt+T)"}, "close": {"text": "✕", "title": "Fermer"}} as const;
export const BackButtonStrings = {"prefix": "← ", "en": "Back", "es": "Volver", "pt": "Voltar", "fr": "Retour"} as const;
export const LexiconViewTitles = {"en": "LEXICON", "es": "LÉXICO", "pt": "LÉXICO", "fr": "LEXIQUE"} as const;
/** The lexicon size shown while the entry list is empty. */
export const EmptyLexiconCount = 19030;
export const PanelTitle = "PARLAVISTA";
export const SwapGlyph = "⇄";
export const AutoCopyLabel = "Auto";
export const ResizeHandleTooltip = "Glisser pour redimensionner · double-clic pour réinitialiser";
