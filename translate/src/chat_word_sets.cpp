// The word sets of the intelligibility heuristics: each list's distinct words in
// their listed order (a word listed twice is kept once).
#include <parlavista/chat_word_sets.h>
#include <parlavista/text.h>

#include <algorithm>

namespace parlavista {

// assessIntelligibility passes over a token found here before any other test, so a listed word
// never adds to the score. "hdv" shows why: three letters without a vowel would otherwise count as
// an unrecognized consonant run, worth 2 points. The 93 is part of the type: one word more without
// raising it does not compile, and a count set too high fills the rest with empty views, which
// would put an empty word in the set.
const std::array<std::string_view, 93> ChatAbbreviationList = {
    "dps",   "koli", "ldv",   "cac",    "pvp",    "pvm",   "ava",    "hdv",    "pl",      "fm",   "pa",    "pm",
    "po",    "cc",   "pp",    "dc",     "rm",     "br",    "cm",     "rn",     "rb",      "mf",   "xp",    "lvl",
    "nv",    "stp",  "svp",   "pfv",    "xfa",    "vlw",   "obg",    "tbm",    "tkt",     "mrc",  "dsl",   "mdr",
    "ptdr",  "omg",  "wtf",   "afk",    "brb",    "omw",   "idk",    "lfg",    "lfm",     "lf",   "wtb",   "wts",
    "wtt",   "btw",  "dm",    "fr",     "en",     "es",    "pt",     "ok",     "gg",      "gl",   "hf",    "ty",
    "np",    "thx",  "pls",   "plz",    "dj",     "boss",  "mob",    "mobs",   "add",     "adds", "zaap",  "kamas",
    "dofus", "exo",  "over",  "dofus3", "dofus2", "unity", "retro",  "songes", "almanax", "spot", "spots", "carry",
    "heal",  "tank", "stuff", "pack",   "drop",   "farm",  "rusher", "rush",   "rushs",
};

// Reached only for tokens that are neither in the other two lists nor in the vocabulary, so a word
// that stands in both is never counted as slang. Each occurrence counts: "wsh wsh" is two, worth 4
// points. Listing a word without vowels here also takes it out of the consonant count: a single
// "ptn" in a line of six tokens then scores nothing, where as a consonant run it would score 2.
// Spellings with and without accents need their own entries, as with "éclaté" and "eclate",
// because the lookup folds nothing.
const std::array<std::string_view, 143> SlangList = {
    "wsh",      "wesh",       "frr",     "frero",  "frérot", "mskn",     "meskine",  "jsp",    "ntm",     "tg",
    "fdp",      "chpr",       "pkp",     "vtf",    "blc",    "bg",       "ptn",      "nrv",    "bzr",     "flm",
    "qdn",      "tfk",        "tktp",    "daron",  "reuf",   "rebeu",    "chelou",   "cheum",  "vénère",  "venere",
    "oim",      "chanmé",     "chanme",  "pélo",   "fonsdé", "kiff",     "kiffe",    "zehef",  "miskin",  "walou",
    "tarpin",   "guez",       "merguez", "éclaté", "eclate", "claqué",   "claque",   "wallah", "starf",   "tfou",
    "vitef",    "jvé",        "tfre",    "trc",    "dtt",    "dutt",     "chui",     "chuis",  "jsui",    "jsuis",
    "cest",     "bruh",       "bro",     "fam",    "lowkey", "highkey",  "deadass",  "sus",    "nocap",   "yeet",
    "sheesh",   "smh",        "tbh",     "ngl",    "iykyk",  "fomo",     "imo",      "imho",   "rofl",    "lmao",
    "lmfao",    "stfu",       "gtfo",    "fyi",    "oe",     "weon",     "wn",       "wbon",   "csm",     "ctm",
    "ptm",      "alv",        "alvrga",  "nmms",   "nmmms",  "vrg",      "pibe",     "boludo", "chido",   "pana",
    "broda",    "ql",         "qlo",     "kbron",  "wey",    "guey",     "manito",   "manin",  "revento", "reventó",
    "manqueo",  "manqueando", "trolleo", "troleo", "afano",  "mano",     "mlk",      "muleke", "lek",     "parça",
    "parca",    "dms",        "aff",     "mds",    "krl",    "pqp",      "vsf",      "tnc",    "kkk",     "kkkk",
    "rsrs",     "sfd",        "slk",     "bugado", "zoado",  "trolando", "tankando", "tankar", "kitando", "kitar",
    "rushando", "nerfado",    "buffado",
};

// Words of the four languages stand in one list, and the line's own language is not consulted, so
// "no" or "hay" passes in a French line too. The single letters "d" and "l" matter:
// isKeptSingleLetter does not accept them, so without these entries a lone "d" would count as a
// broken fragment. Words also found in ChatAbbreviationList, such as "svp" and "spot", change
// nothing, since both sets are asked in the same condition.
const std::array<std::string_view, 374> FunctionWordList = {
    "je",        "tu",        "il",      "elle",     "on",       "nous",    "vous",       "ils",      "elles",
    "le",        "la",        "les",     "un",       "une",      "des",     "du",         "de",       "d",
    "l",         "et",        "ou",      "est",      "es",       "suis",    "sommes",     "etes",     "êtes",
    "sont",      "a",         "as",      "ai",       "avons",    "avez",    "ont",        "va",       "vais",
    "vas",       "allons",    "allez",   "vont",     "fait",     "fais",    "faire",      "faut",     "peut",
    "peux",      "veut",      "veux",    "viens",    "vient",    "dans",    "sur",        "sous",     "avec",
    "sans",      "pour",      "par",     "qui",      "que",      "quoi",    "où",         "quand",    "comment",
    "pourquoi",  "si",        "mais",    "donc",     "car",      "ni",      "ne",         "pas",      "plus",
    "tout",      "tous",      "rien",    "bien",     "mal",      "bon",     "bonne",      "trop",     "ici",
    "là",        "ca",        "ça",      "ce",       "cette",    "ces",     "mon",        "ma",       "mes",
    "ton",       "ta",        "tes",     "son",      "sa",       "ses",     "cherche",    "recrute",  "vends",
    "vend",      "achete",    "achète",  "donjon",   "groupe",   "place",   "places",     "cle",      "clé",
    "cles",      "clés",      "salut",   "bonjour",  "merci",    "svp",     "stp",        "niveau",   "combien",
    "combat",    "combattre", "aide",    "besoin",   "gere",     "gère",    "gérer",      "chaud",    "disponible",
    "monstre",   "monstres",  "famille", "familles", "rejoint",  "venir",   "partir",     "mort",     "tue",
    "tuer",      "taper",     "lancer",  "lance",    "passe",    "passer",  "tour",       "tours",    "jeu",
    "jouer",     "arrete",    "arrête",  "the",      "an",       "and",     "or",         "but",      "if",
    "is",        "are",       "am",      "was",      "were",     "be",      "been",       "have",     "has",
    "had",       "do",        "does",    "did",      "will",     "would",   "can",        "could",    "should",
    "to",        "of",        "in",      "at",       "for",      "with",    "without",    "from",     "by",
    "i",         "you",       "he",      "she",      "it",       "we",      "they",       "me",       "him",
    "her",       "us",        "them",    "my",       "your",     "his",     "our",        "their",    "who",
    "what",      "where",     "when",    "why",      "how",      "looking", "recruiting", "selling",  "buying",
    "dungeon",   "group",     "party",   "spot",     "spots",    "key",     "keys",       "monster",  "monsters",
    "family",    "families",  "help",    "need",     "want",     "come",    "go",         "fight",    "play",
    "please",    "thank",     "thanks",  "hello",    "hi",       "level",   "much",       "worth",    "price",
    "down",      "ready",     "el",      "los",      "las",      "una",     "unos",       "unas",     "del",
    "al",        "y",         "o",       "pero",     "soy",      "estoy",   "esta",       "está",     "estamos",
    "estan",     "están",     "hay",     "tiene",    "tengo",    "tienes",  "hace",       "hacer",    "hago",
    "vamos",     "voy",       "van",     "puede",    "puedo",    "puedes",  "quiere",     "quiero",   "quieres",
    "para",      "por",       "con",     "sin",      "en",       "sobre",   "quien",      "quién",    "qué",
    "donde",     "dónde",     "como",    "cuando",   "alguien",  "busco",   "recluto",    "vendo",    "compro",
    "mazmorra",  "mazmorras", "grupo",   "plaza",    "plazas",   "llave",   "llaves",     "monstruo", "monstruos",
    "ayuda",     "necesito",  "hola",    "gracias",  "nivel",    "cuanto",  "cuánto",     "cuesta",   "vale",
    "pasar",     "pasa",      "combate", "todo",     "os",       "um",      "uma",        "uns",      "umas",
    "da",        "dos",       "das",     "no",       "na",       "nos",     "nas",        "em",       "e",
    "mas",       "se",        "eh",      "é",        "sao",      "são",     "sou",        "estou",    "tem",
    "tenho",     "faz",       "fazer",   "vou",      "vai",      "pode",    "posso",      "quer",     "quero",
    "com",       "sem",       "quem",    "onde",     "quando",   "alguem",  "alguém",     "procuro",  "recruto",
    "calabouco", "calabouço", "vaga",    "vagas",    "chave",    "chaves",  "monstro",    "monstros", "ajuda",
    "preciso",   "ola",       "olá",     "obrigado", "obrigada", "nível",   "quanto",     "custa",    "passar",
    "passa",     "tudo",      "bem",     "aqui",     "agora",
};

// Converts each UTF-8 word to UTF-16, the form in which tokens are compared. A word can only match
// a token if it is lower case and one unbroken run of a-z, 0-9 and à-ÿ, since the tokens are cut
// at every other character.
WordSet::WordSet(std::span<const std::string_view> words) {
  words_.reserve(words.size());
  for (std::string_view word : words) words_.insert(toUtf16(word));
}

// Compares code unit by code unit, with no case or accent folding: the caller must lower-case the
// word first, as assessIntelligibility does with the whole line.
bool WordSet::contains(std::u16string_view word) const { return words_.find(word) != words_.end(); }

// The set keeps its words in no usable order, so a copy is sorted by UTF-16 code unit; accented
// initials therefore come after z, "éclaté" after "zoado".
std::vector<std::u16string> WordSet::sortedWords() const {
  std::vector<std::u16string> out(words_.begin(), words_.end());
  std::sort(out.begin(), out.end());
  return out;
}

// Built on the first call and kept for the life of the program; when several threads call at once,
// one builds and the others wait. The list is constant-initialized, so the set can be asked for
// even while other static objects are being set up.
const WordSet& ChatAbbreviationSet() {
  static const WordSet set(ChatAbbreviationList);
  return set;
}

const WordSet& SlangSet() {
  static const WordSet set(SlangList);
  return set;
}

const WordSet& FunctionWordSet() {
  static const WordSet set(FunctionWordList);
  return set;
}

}  // namespace parlavista
