// Game term data: the built-in vocabulary tables, in their fixed order.
#include "parlavista/term_tables.h"

namespace parlavista {

namespace {

// Each kList array belongs to one row of the tables further down, and only the TermList(kListN) in
// that row ties the two together. The numbers run in table order: 0 to 89 for BaseTermRows, 90 to
// 108 for ClassTable, 109 to 126 for ClassNicknameTable, 127 to 165 for BossTable, 166 to 195 for
// MonsterFamilyTable and 196 to 255 for FamilyNameTable. A list renumbered without its row still
// compiles and gives the row another term's words. The array bounds are deduced, so a word can be
// added without changing a count.
constexpr std::string_view kList0[] = {"avis", "mob avis", "recherché", "monstre recherché", "les avis"};
// Row i of BaseTermRows, counted from zero, takes kList i, so this list serves row 1, "chasse aux
// avis". The words in these lists are written in lower case, even where the row's own term has
// capitals.
constexpr std::string_view kList1[] = {"chasse avis", "farme avis", "tour des avis", "chercher avis"};
constexpr std::string_view kList2[] = {"grp avis", "team avis", "dispo avis", "recrute avis"};
// The apostrophe in "l'avis" is the plain ASCII one, as in the other lists. string_view compares
// bytes, so a typographic apostrophe would make a different word.
constexpr std::string_view kList3[] = {"rendre l'avis", "prison avis", "milice avis"};
constexpr std::string_view kList4[] = {"doplons", "échange doplons", "parchemin doplon"};
// The row itself holds "archimonstre"; this list adds the short, hyphenated and plural forms
// beside it.
constexpr std::string_view kList5[] = {"archi", "archi-monstre", "archis", "mob archi"};
// "pda" also begins "pda pleine" in kList7, "pda b4" in kList9 and "pda b8" in kList10. A search
// of running text has to try the longer phrases first, or a full stone would be read as a plain
// one.
constexpr std::string_view kList6[] = {"pda", "pierre d'ame", "pierre ame", "gigantesque pierre d'âme"};
constexpr std::string_view kList7[] = {"pda pleine", "âme capturée", "ame boss"};
// "arene" has no accent while "arène bonta" has one. Each spelling is its own entry, and a phrase
// is covered only in the spelling written here.
constexpr std::string_view kList8[] = {"arene", "arène bonta", "arène brakmar", "taper pda"};
// The rows of this list and the next are the two in BaseTermRows that carry Spanish and Portuguese
// text.
constexpr std::string_view kList9[] = {"b4", "pda b4"};
constexpr std::string_view kList10[] = {"b8", "pda b8"};
// "capturer" alone means the soul capture spell, but it also begins "capturer dd", "capturer
// muldo" and "capturer volkorne" in kList12, which belong to mount taming. The longer phrase has
// to win.
constexpr std::string_view kList11[] = {"capture d'âme", "capturer", "sort capture"};
constexpr std::string_view kList12[] = {"filet de capture", "capturer dd", "capturer muldo", "capturer volkorne"};
constexpr std::string_view kList13[] = {"profil metamob", "lien metamob", "échange metamob", "maj metamob"};
// These phrases contain "archi", which kList5 gives to the archmonster itself. The whole phrase is
// what marks a duplicate or a trade.
constexpr std::string_view kList14[] = {"doublon", "archi en double", "échange archi", "trade archi"};
// The 286 is the same figure as in the note of this row, so a change to one calls for a change to
// the other.
constexpr std::string_view kList15[] = {"pack moisson", "pack complet ocre", "pack 286 archis"};
constexpr std::string_view kList16[] = {"truffes divines", "kralamoure divin"};
constexpr std::string_view kList17[] = {"fragments d'archi", "fragment anomalie"};
// The field is aliases_fr, so "cat" is to be read as French chat shorthand for the treasure hunt
// and not as the English word.
constexpr std::string_view kList18[] = {"cat", "chasse aux trésors", "indice chasse", "malle aux trésors"};
constexpr std::string_view kList19[] = {"carte légendaire", "coffre légendaire", "fragment de carte"};
// "indice" alone leads to the beacon row, while "indice chasse" in kList18 leads to the treasure
// hunt.
constexpr std::string_view kList20[] = {"jalon", "indice", "loupe", "forer"};
constexpr std::string_view kList21[] = {"rds", "roses des sables"};
constexpr std::string_view kList22[] = {"tourmalines"};
// Four of these phrases reuse words that name a class when they stand alone: "enu" in kList92,
// "sram" in kList93, "xel" in kList94 and "eca" in kList95. After "pos" they name the dimension
// whose portal is wanted, so the phrase has to be matched before the class word.
constexpr std::string_view kList23[] = {"pos portail", "pos enu", "pos sram", "pos xel", "pos eca", "portail dim", "chercher portail"};
constexpr std::string_view kList24[] = {"modi", "modificateur", "modif dim"};
// The percent sign is part of the entry, so text that has been stripped of punctuation will not
// equal "bonus zone 120%".
constexpr std::string_view kList25[] = {"anomalie", "zaap anomalie", "bonus zone 120%"};
constexpr std::string_view kList26[] = {"vagues", "5 vagues", "dj vagues"};
// From here to kList45 each row names a single wanted monster, and each list has at least one
// phrase that starts with "avis". "maxi malle" and "maximalle" are also keys of BossNicknameTable
// with the same English name, Beeteloot, so a new translation has to be entered in both tables.
constexpr std::string_view kList27[] = {"maxi malle", "maximalle", "avis maxi malle"};
// The bare name is not in this list. It comes from the French term of the row and from the
// "aigripoil" key in BossNicknameTable.
constexpr std::string_view kList28[] = {"avis aigripoil", "archi aigripoil"};
constexpr std::string_view kList29[] = {"fouduglen", "avis fouduglen"};
// The first name alone is enough here, whereas BossNicknameTable lists the full "brumen
// tinctorias".
constexpr std::string_view kList30[] = {"brumen", "avis brumen"};
constexpr std::string_view kList31[] = {"padgref", "avis padgref"};
constexpr std::string_view kList32[] = {"frakacia", "avis frakacia"};
constexpr std::string_view kList33[] = {"ogivol", "avis ogivol"};
// The French term of the row is written with ï, so the plain spelling needs an entry of its own.
// "zato" is the shortened form, and the "avis" phrase is built on it.
constexpr std::string_view kList34[] = {"zatoishwan", "zato", "avis zato"};
constexpr std::string_view kList35[] = {"musha", "avis musha"};
// The name is listed once without its space and once with it, after "avis". The row holds the
// spaced form with capitals.
constexpr std::string_view kList36[] = {"qilbil", "avis qil bil"};
constexpr std::string_view kList37[] = {"viti", "avis viti"};
constexpr std::string_view kList38[] = {"fantomayte", "avis fantomayte"};
constexpr std::string_view kList39[] = {"eggob", "dr eggob", "avis eggob"};
// "avis dimension" names the place and not the monster. The next five lists do the same, so these
// phrases lead from a region to the one wanted monster that the table holds for it.
constexpr std::string_view kList40[] = {"mecano", "avis dimension"};
// "avis sram" leads to the Srambad monster. "sram" without "avis" is the class in kList93.
constexpr std::string_view kList41[] = {"carlita", "avis sram"};
// Both the short "xel" and the full "xélorium" are listed after "avis". "xel" alone is the class
// in kList94.
constexpr std::string_view kList42[] = {"eternel", "avis xel", "avis xélorium"};
constexpr std::string_view kList43[] = {"truffo", "avis ecaflipus"};
// The place is the only alias. The monster's own name, Simbadas, is found in the row's French
// term.
constexpr std::string_view kList44[] = {"avis saharach"};
// This is the last list of the bounties_and_hunting rows. From kList46 to kList89 the category is
// quests.
constexpr std::string_view kList45[] = {"avis nimotopia"};
// "quête ocre" and "etape ocre" lead to the quest, Eternal Harvest, while "ocre" alone is in
// kList47 and leads to the Dofus that the quest rewards.
constexpr std::string_view kList46[] = {"éternelle moisson", "eternelle moisson", "moisson", "quête ocre", "etape ocre"};
constexpr std::string_view kList47[] = {"ocre", "le dofus ocre"};
// Aliases can be figures of the questline as well as names of the item. "dark vlad" leads to
// Emerald Dofus, and the note of the row mentions him for that reason.
constexpr std::string_view kList48[] = {"émeraude", "emeraude", "quête émeraude", "dark vlad"};
constexpr std::string_view kList49[] = {"artempête", "artempete", "boussole de mériana"};
// Edass, Nomekop and Erecram are single bandits, yet all three lead to the group term Cania
// Bandits. The English text for one bandit therefore names the whole trio.
constexpr std::string_view kList50[] = {"bandits cania", "écailles de dragon", "edass", "nomekop", "erecram", "3 bandits"};
// "totankama" alone leads to Crimson Dofus. "tablettes de totankama" in kList52 leads to the
// separate quest row, Totankama's Treasure.
constexpr std::string_view kList51[] = {"pourpre", "quête pourpre", "totankama", "labyrinthe du minotoror"};
constexpr std::string_view kList52[] = {"tablettes de totankama", "momie nova"};
// "bolgrot" alone leads to Turquoise Dofus, and the phrases in kList54 that contain it lead to the
// fight, Bolgrot's Fury. The longer phrase has to be tried first.
constexpr std::string_view kList53[] = {"turquoise", "tutu", "quête tutu", "bolgrot", "aguabrial"};
constexpr std::string_view kList54[] = {"combat bolgrot", "esprit de bolgrot", "combat tactique bolgrot"};
// "alignement 100" belongs to Ivory Dofus, while "alignement" and "ali 100" are in kList76 and
// lead to the alignment quests.
constexpr std::string_view kList55[] = {"ivoire", "quête ivoire", "alignement 100", "dardan"};
constexpr std::string_view kList56[] = {"ébène", "ebene", "quête ébène", "grugalorasalar"};
// "6/6" holds a slash, so a tokeniser that splits on punctuation would see two separate sixes and
// miss it.
constexpr std::string_view kList57[] = {"6/6", "réunification", "reunification des dofus", "quête 6 sur 6"};
constexpr std::string_view kList58[] = {"vulbis", "quête vulbis", "parangon", "parangon de puissance", "rêve de crocabulia"};
// "parangon" alone is in kList58 and leads to Vulbis Dofus. These phrases, with "drop" or "farme"
// in front, lead to the item Paragon of Power.
constexpr std::string_view kList59[] = {"drop parangon", "farme parangon"};
// The last entry is written with "oeufs" and not with the œ ligature, which has different bytes.
constexpr std::string_view kList60[] = {"ddg", "quête ddg", "dofus glace", "les oeufs de la discorde"};
constexpr std::string_view kList61[] = {"abyssal", "quête abyssal", "sufokia abysses"};
constexpr std::string_view kList62[] = {"nébuleux", "nebuleux", "quête nébuleux", "succès dimensions"};
constexpr std::string_view kList63[] = {"veilleurs", "dofus veilleurs", "quête veilleurs"};
// The sparkling upgrade shares this row with the ordinary Silver Dofus, so both come out under the
// same English name.
constexpr std::string_view kList64[] = {"argenté", "argente", "dofus argenté scintillant", "astrub dofus"};
constexpr std::string_view kList65[] = {"cawotte", "quête cawotte", "wa wabbit"};
constexpr std::string_view kList66[] = {"dofus dokoko", "quête moon"};
// The 365 matches the number of daily offerings given in the note of the row.
constexpr std::string_view kList67[] = {"almanax", "offrande almanax", "pages du calendrier", "365 pages"};
constexpr std::string_view kList68[] = {"kaliptus", "dofus kaliptus", "repaire de skonk"};
constexpr std::string_view kList69[] = {"dofus domakuro", "pandala dofus"};
constexpr std::string_view kList70[] = {"dofus dorigami"};
// "quête pandala 3" leads to Spotted Dofus, whereas "pandala 3" without "quête" is in kList85 and
// leads to Pandala Awakens.
constexpr std::string_view kList71[] = {"tacheté", "tachete", "quête pandala 3"};
constexpr std::string_view kList72[] = {"cauchemar", "quête cauchemar"};
// "lavasmith" is the English word in a French list, so a player who mixes the two languages is
// still understood.
constexpr std::string_view kList73[] = {"forgelave", "lavasmith", "quête sidimote"};
constexpr std::string_view kList74[] = {"sylvestre", "arbre de vie"};
constexpr std::string_view kList75[] = {"quête tour du monde", "le tour du monde", "tdm"};
// "ali bonta" and "ali brak" name the side a player is aligned with. "bonta" alone is a city in
// ZoneTable, so the prefix "ali" is what makes it a quest term.
constexpr std::string_view kList76[] = {"alignement", "quête ali", "ali bonta", "ali brak", "ali 100", "ordre d'alignement"};
// General tile phrases, for a quest step that needs several players. Those that mention "krala"
// are kept in kList78, because they lead to the Giant Kralove opening instead.
constexpr std::string_view kList77[] = {"dalle", "poser sur la dalle", "ouverture dalle", "cherche monde dalle"};
constexpr std::string_view kList78[] = {"ouverture krala", "dalles krala", "ouvrir krala"};
// These lead to the story arc as a whole. The four horsemen have rows of their own in BossTable,
// with kList156 to kList159.
constexpr std::string_view kList79[] = {"éliocalypse", "eliocalypse", "quêtes éliocalypse", "cavaliers de l'eliocalypse"};
constexpr std::string_view kList80[] = {"combat tactique", "combat de quête", "combat solo quête"};
constexpr std::string_view kList81[] = {"prérequis", "prerequis", "bloque quête"};
// "étape" is accented and "etape quete" is not, so the single word is covered with its accent
// only.
constexpr std::string_view kList82[] = {"étape", "etape quete", "bloqué étape"};
constexpr std::string_view kList83[] = {"protéger pnj", "suivre pnj", "pnj suiveur"};
// "succès astrub" leads to the achievement A Model Citizen, "astrub dofus" in kList64 to Silver
// Dofus, and "astrub" alone to the zone in ZoneTable.
constexpr std::string_view kList84[] = {"citoyen modèle", "succès astrub", "quêtes astrub"};
constexpr std::string_view kList85[] = {"réveil de pandala", "quetes pandala", "pandala 1", "pandala 2", "pandala 3"};
constexpr std::string_view kList86[] = {"étoile des neiges", "quetes frigost", "maire cantile"};
constexpr std::string_view kList87[] = {"fil d'ariane", "quêtes dimensions", "avant-poste"};
// "mériana" alone leads to The Swamp Witch, while "boussole de mériana" in kList49 leads to a step
// of the Emerald Dofus quest.
constexpr std::string_view kList88[] = {"sorcière des marécages", "mériana", "meriana"};
// This is the last list of BaseTermRows. A base term added at the end of that table needs a new
// array, and numbering it in sequence would mean shifting all later lists and their rows.
constexpr std::string_view kList89[] = {"quêtes otomaï", "quetes otomai", "reliques otomaï"};
// The class lists, kList90 to kList108, differ from the ones above: they hold full names as well
// as short forms, and they mix languages. Row i of ClassTable takes kList 90 + i, so Feca, row 0,
// takes this one.
constexpr std::string_view kList90[] = {"feca", "féca", "fec"};
constexpr std::string_view kList91[] = {"osa", "osamodas"};
// "enu" and "enutrof" go with the French, English and Portuguese name, "anu" and "anutrof" with
// the Spanish one. All of them lead to the same class.
constexpr std::string_view kList92[] = {"enu", "énu", "anu", "enutrof", "anutrof"};
constexpr std::string_view kList93[] = {"sram"};
constexpr std::string_view kList94[] = {"xel", "xél", "xelor", "xélor"};
// The Spanish name Zurcarák shares nothing with Ecaflip, so its short forms and both spellings of
// the full name stand beside the French ones.
constexpr std::string_view kList95[] = {"eca", "éca", "zurca", "zurk", "ecaflip", "écaflip", "zurcarak", "zurcarák"};
constexpr std::string_view kList96[] = {"eni", "éni", "ani", "eniripsa", "éniripsa", "aniripsa"};
constexpr std::string_view kList97[] = {"iop", "yopu", "yopuka"};
// "cra" is also the end of "ocra", the Spanish name. A search inside words would find it twice, so
// these forms call for whole-word matching.
constexpr std::string_view kList98[] = {"cra", "crâ", "ocra"};
constexpr std::string_view kList99[] = {"sadi", "sadida"};
// "sac" is the start of every other form in this list and also an everyday French word for a bag.
// It is meaningful only as a whole word, in a context where a class is expected.
constexpr std::string_view kList100[] = {"sacri", "sac", "sacro", "sacrieur", "sacrier", "sacrógrito", "sacrogrito"};
constexpr std::string_view kList101[] = {"panda", "pandawa"};
// Three names that do not resemble each other meet here: "roublard" in French, "rogue" in English
// and "tymador" in Spanish, with "ladino" for Portuguese.
constexpr std::string_view kList102[] = {"roub", "tyma", "ladino", "rogue", "roublard", "tymador"};
// "zob" shortens the name used in French, Spanish and Portuguese, "masq" the English one.
constexpr std::string_view kList103[] = {"zob", "masq", "zobal", "masqueraider"};
constexpr std::string_view kList104[] = {"steam", "fogger", "steamer", "foggernaut"};
constexpr std::string_view kList105[] = {"elio", "élio", "selo", "eliotrope", "éliotrope", "selotrop"};
constexpr std::string_view kList106[] = {"hupper", "hiper", "huppermage", "hipermago", "huppermago"};
// "kilorf" is the Portuguese name and "uginak" the Spanish one; "ougi" and "ugi" are the matching
// short forms.
constexpr std::string_view kList107[] = {"ougi", "ugi", "kilorf", "ouginak", "uginak"};
// The Portuguese name is listed with and without its cedilla. "forge" and "forja" are the
// beginnings of the full names, so the longer form has to be tried first.
constexpr std::string_view kList108[] = {"forge", "forja", "forgelance", "forjalanza", "forjalança", "forjalanca"};
// The lists of ClassNicknameTable, kList109 to kList126, repeat words that the lists of ClassTable
// already hold: "roub" is in kList102 too. A short form that should work through both tables has
// to be added to both.
constexpr std::string_view kList109[] = {"roub"};
constexpr std::string_view kList110[] = {"zob"};
constexpr std::string_view kList111[] = {"steam"};
// "féca" is in the list of the key "feca" and is also the key of the next row. Both ways give
// Feca.
constexpr std::string_view kList112[] = {"féca"};
constexpr std::string_view kList113[] = {"osa"};
constexpr std::string_view kList114[] = {"enu"};
// "xel" is here for the key "xelor" and in kList116 for the key "xélor". The two rows have the
// same English name, so it does not matter which one is found first.
constexpr std::string_view kList115[] = {"xel", "xélor"};
constexpr std::string_view kList116[] = {"xel"};
constexpr std::string_view kList117[] = {"éca", "eca"};
constexpr std::string_view kList118[] = {"eni", "éni"};
// The accented form is both an alias of the key "cra" and a key in its own right, as with "féca".
constexpr std::string_view kList119[] = {"crâ"};
constexpr std::string_view kList120[] = {"sadi"};
constexpr std::string_view kList121[] = {"sacri"};
constexpr std::string_view kList122[] = {"panda"};
constexpr std::string_view kList123[] = {"elio"};
constexpr std::string_view kList124[] = {"hupper"};
constexpr std::string_view kList125[] = {"ougi"};
constexpr std::string_view kList126[] = {"forge"};
// The boss lists, kList127 to kList165, mix the four languages. Row i of BossTable takes kList 127
// + i. Besides the full names, this list breaks the name into parts, so the title "comte" alone is
// enough to mean Count Harebourg.
constexpr std::string_view kList127[] = {"comte harebourg", "count harebourg", "conde kontatrás", "conde kontatras", "conde traspafrent", "comte", "harebourg", "kontatras", "konta", "traspafrent"};
constexpr std::string_view kList128[] = {"roi nidas", "king nidas", "rey nidas", "rei nidas", "nidas"};
constexpr std::string_view kList129[] = {"reine des voleurs", "queen of thieves", "reina de los ladrones", "rainha dos ladrões", "rainha dos ladroes"};
// "korri" is also a key of BossNicknameTable. "kwentro" is the Portuguese name and has no
// resemblance to the French one.
constexpr std::string_view kList130[] = {"korriandre", "korriander", "korri", "kwentro"};
// "glours" is the boss, while "glourson" and "gloursons" in kList167 are the monster family.
// Matching by prefix would confuse the two; matching whole words keeps them apart.
constexpr std::string_view kList131[] = {"glourséleste", "glourseleste", "celestial bearbarian", "golosotrón real", "golosotron real", "golosotron", "glurseleste", "glours"};
// The Spanish and Portuguese forms with "frizz" differ in the first word, so each is written out.
// "mf" is also a key of BossNicknameTable.
constexpr std::string_view kList132[] = {"missiz freezz", "missiz frizz", "mizz frizz", "missiz", "mf"};
constexpr std::string_view kList133[] = {"ilyzaelle", "ily"};
constexpr std::string_view kList134[] = {"protozreur", "protozorror", "proto"};
constexpr std::string_view kList135[] = {"chaloeil", "catseye", "ojo de buey", "olho de boi"};
constexpr std::string_view kList136[] = {"koutoulou", "captain koutoulou", "capitán kutulú", "capitan kutulu", "capitão cthulhu", "capitao cthulhu"};
// "capitaine meno" has the title although the French name in the row is just Meno. The accented
// and plain forms of the title cover Spanish and Portuguese.
constexpr std::string_view kList137[] = {"capitaine meno", "captain meno", "capitán meno", "capitan meno", "capitão meno", "capitao meno", "meno"};
constexpr std::string_view kList138[] = {"belladone", "belladonna", "belladona", "beladona", "bella"};
constexpr std::string_view kList139[] = {"torkélonia", "torkelonia", "torkelônia", "torke"};
constexpr std::string_view kList140[] = {"cire momore", "cera momore", "cire"};
// The Portuguese name appears with its accent and hyphen, then without the accent, then without
// both. Each is a different byte sequence, so none of them covers another.
constexpr std::string_view kList141[] = {"dragon cochon", "dragon pig", "dragocerdo", "dragão-porco", "dragao-porco", "dragao porco", "dc"};
// The two-letter forms "cm", "dc", "br" and "mf" are in the boss lists and are keys of
// BossNicknameTable as well, while "rm", "rn" and "rb" are in the boss lists only.
constexpr std::string_view kList142[] = {"chêne mou", "chene mou", "soft oak", "roble blando", "roble", "carvalho mole", "cm"};
// "bouftou royal" and "royal gobball" contain the family words of kList190. The boss phrase has to
// be tried before the family, or the text would be read as an ordinary monster with a stray
// adjective.
constexpr std::string_view kList143[] = {"bouftou royal", "royal gobball", "jalató real", "jalato real", "papatudo real", "br"};
constexpr std::string_view kList144[] = {"royalmouth", "royal mastogob", "jalamut real", "papatudo da neve real", "rm"};
// "gourlo, o terrível" contains a comma, so text split at commas cannot equal it. The spelling
// "gourlot" is listed in full and on its own.
constexpr std::string_view kList145[] = {"gourlo le terrible", "gourlot le terrible", "gourlo the terrible", "gourlo el terrible", "gourlo, o terrível", "gourlo", "gourlot"};
constexpr std::string_view kList146[] = {"rat noir", "black rat", "rata negra", "rato negro", "rn"};
constexpr std::string_view kList147[] = {"rat blanc", "white rat", "rata blanca", "rato branco", "rb"};
constexpr std::string_view kList148[] = {"crocabulia", "croca"};
// This list has the bare "rasboul" and also a French form with the first name Silf, which the
// English name in the row has too.
constexpr std::string_view kList149[] = {"rasboul majeur", "rasboul", "silf le rasboul majeur", "rasgabola mayor", "rasgabul maior"};
constexpr std::string_view kList150[] = {"kimbo"};
constexpr std::string_view kList151[] = {"bworker"};
constexpr std::string_view kList152[] = {"skeunk"};
constexpr std::string_view kList153[] = {"dantinéa", "dantinea", "dantínea", "dantineea", "danti"};
constexpr std::string_view kList154[] = {"solar"};
constexpr std::string_view kList155[] = {"bethel akarna", "bethel"};
// This list and the next three belong to the horsemen, whose names are also ordinary nouns. A
// match shows that the word was used, not that the boss was meant.
constexpr std::string_view kList156[] = {"servitude", "servidumbre", "servidão", "servidao"};
constexpr std::string_view kList157[] = {"misère", "misere", "miseria", "miséria"};
// "guerra" appears once because Spanish and Portuguese share it, just as the row gives Guerra for
// both.
constexpr std::string_view kList158[] = {"guerre", "guerra"};
constexpr std::string_view kList159[] = {"corruption", "corrupción", "corrupcion", "corrupção", "corrupcao"};
// "mulobo" is also the Portuguese singular of the family in kList173 and kList211. The word fits
// the boss and the family alike, so the order in which the tables are consulted decides. The
// French "meulou" and "mulou" are one letter apart.
constexpr std::string_view kList160[] = {"meulou", "moowolf", "maxilubo", "mulobo"};
// "krala" alone is the boss. With "ouverture", "ouvrir" or "dalles" it is in kList78 and means the
// gathering that opens the dungeon.
constexpr std::string_view kList161[] = {"kralamoure géant", "kralamoure geant", "giant kralove", "kralamar gigante", "kralamor gigante", "kralamoure", "kralamour", "kralamar", "kralamor", "krala"};
constexpr std::string_view kList162[] = {"sphincter cell", "esfínter cell", "esfinter cell", "esfíncter cell", "sphincter"};
constexpr std::string_view kList163[] = {"ougah", "ugah"};
// "tengu givrefoux" here and "fuji givrefoux" in kList165 end in the family name of kList170. The
// longer phrase names a boss, so it has to be tried before the family.
constexpr std::string_view kList164[] = {"tengu givrefoux", "tengu snowfoux", "tengu gélifux", "tengu gelifux", "tengu gelifox", "tengu"};
constexpr std::string_view kList165[] = {"fuji givrefoux", "fuji givrefoux nourriciere", "fuji gélifux nodriza", "fuji gelifox maternal", "fuji"};
// The family lists, kList166 to kList195, put plural and singular of several languages in one
// list, so a match here does not tell the number. Each of them also has the plural with the
// article "les". Where the number matters, FamilyNameTable has separate lists for it.
constexpr std::string_view kList166[] = {"ravageurs", "ravageur", "destroyers", "destroyer", "devastadores", "devastador", "les ravageurs", "mobs ravageurs"};
constexpr std::string_view kList167[] = {"gloursons", "glourson", "bearbarians", "bearbarian", "golosotes", "golosote", "ursóbaros", "ursobaros", "ursóbaro", "ursobaro", "les gloursons"};
constexpr std::string_view kList168[] = {"mansots", "mansot", "pingwins", "pingwin", "pinguins", "pinguim", "les mansots"};
constexpr std::string_view kList169[] = {"boufmouths", "boufmouth", "mastogobs", "mastogob", "jalamuts", "jalamut", "les boufmouths"};
// These names are the same in singular and plural, so each appears once, apart from the plain
// spelling of the accented one.
constexpr std::string_view kList170[] = {"givrefoux", "snowfoux", "gélifux", "gelifux", "raposaneves", "les givrefoux"};
constexpr std::string_view kList171[] = {"craqueleurs", "craqueleur", "cracklers", "crackler", "crujidores", "crujidor", "cracleres", "cracler", "les craqueleurs"};
constexpr std::string_view kList172[] = {"abraknydes", "abraknyde", "treechnids", "treechnid", "abraknidos", "abraknido", "les abraknydes"};
constexpr std::string_view kList173[] = {"mulous", "mulou", "boowolves", "boowolf", "mulus", "mulobos", "mulobo", "les mulous"};
constexpr std::string_view kList174[] = {"dragoeufs", "dragoeuf", "dreggons", "dreggon", "dragohuevos", "dragohuevo", "dragovos", "dragovo", "les dragoeufs"};
// "scara" and "scaras" are the shortened forms. "scara" is also the start of "scarafeuille" and
// "scaraleaf", so it has to be matched as a whole word.
constexpr std::string_view kList175[] = {"scarafeuilles", "scarafeuille", "scaraleaves", "scaraleaf", "escarahojas", "escarahoja", "escarafolhas", "escarafolha", "scaras", "scara", "les scarafeuilles"};
constexpr std::string_view kList176[] = {"pious", "piou", "piwis", "piwi", "píos", "pios", "pius", "piu", "les pious"};
constexpr std::string_view kList177[] = {"crocodailles", "crocodaille", "crocodyls", "crocodyl", "cocodriluchos", "cocodrilucho", "crocodilos", "crocodilo", "les crocodailles"};
constexpr std::string_view kList178[] = {"trithons", "trithon", "trituns", "tritun", "tritones", "tritón", "tritões", "tritão", "les trithons"};
constexpr std::string_view kList179[] = {"égarés", "égaré", "egares", "egare", "fugitives", "fugitive", "extraviados", "extraviado", "perdidos", "perdido", "les égarés"};
constexpr std::string_view kList180[] = {"gourgloutons", "gourglouton", "gluttons", "glutton", "tragaldabas", "les gourgloutons"};
// The name does not change in the plural, which is why this list has no separate singular.
constexpr std::string_view kList181[] = {"nécronyx", "necronyx", "necrónix", "les nécronyx"};
// "jelly" and "gelatina" are also everyday words, so a match alone does not prove that the monster
// is meant.
constexpr std::string_view kList182[] = {"gelées", "gelée", "gelees", "gelee", "jellies", "jelly", "gelatinas", "gelatina", "geléias", "geleias", "les gelées"};
constexpr std::string_view kList183[] = {"porkass", "lousy pigs", "lousy pig", "les porkass"};
// Four stems, "kanig", "kanigrou", "kaniger" and "kanigru", lead to one family, whose row uses the
// single name Kanig in all four languages.
constexpr std::string_view kList184[] = {"kanigs", "kanig", "kanigrous", "kanigrou", "kanigers", "kaniger", "kanigrus", "kanigru", "les kanigs"};
constexpr std::string_view kList185[] = {"bworks", "bwork", "les bworks"};
constexpr std::string_view kList186[] = {"chafers", "chafer", "les chafers"};
constexpr std::string_view kList187[] = {"wabbits", "wabbit", "les wabbits"};
// "koalak" is the monster here, but in ZoneTable the same word is a key for Koalak Mountain.
constexpr std::string_view kList188[] = {"koalaks", "koalak", "les koalaks"};
constexpr std::string_view kList189[] = {"dopeuls", "dopeul", "dopples", "dopple", "les dopeuls"};
constexpr std::string_view kList190[] = {"bouftous", "bouftou", "gobballs", "gobball", "jalatós", "jalato", "papatudos", "papatudo", "les bouftous"};
// "tofus" and "tofu" serve all four languages, since the row has the same names throughout.
constexpr std::string_view kList191[] = {"tofus", "tofu", "les tofus"};
constexpr std::string_view kList192[] = {"larves", "larve", "larvae", "larva", "les larves"};
constexpr std::string_view kList193[] = {"blops", "blop", "les blops"};
constexpr std::string_view kList194[] = {"corbacs", "corbac", "crows", "crow", "cuerboks", "korbaks", "les corbacs"};
constexpr std::string_view kList195[] = {"prespics", "prespic", "les prespics"};
// From here on the lists come in pairs, an even number for the plural and the next odd number for
// the singular. Row i of FamilyNameTable takes kList 196 + 2i and 197 + 2i: Kanigs, row 18, takes
// 232 and 233. Swapping the two lists of a pair would compile and report a single monster as many.
constexpr std::string_view kList196[] = {"ravageurs", "destroyers", "devastadores"};
// The singular of kList196, word by word in the same order. "devastador" is listed once because
// Spanish and Portuguese share it.
constexpr std::string_view kList197[] = {"ravageur", "destroyer", "devastador"};
// Both the accented and the plain Portuguese plural are listed; kList199 does the same for the
// singular.
constexpr std::string_view kList198[] = {"gloursons", "bearbarians", "golosotes", "ursóbaros", "ursobaros"};
constexpr std::string_view kList199[] = {"glourson", "bearbarian", "golosote", "ursóbaro", "ursobaro"};
constexpr std::string_view kList200[] = {"mansots", "pingwins", "pingüinos", "pinguinos", "pinguins"};
constexpr std::string_view kList201[] = {"mansot", "pingwin", "pingüino", "pinguino", "pinguim"};
constexpr std::string_view kList202[] = {"boufmouths", "mastogobs", "jalamuts", "papatudos da neve"};
constexpr std::string_view kList203[] = {"boufmouth", "mastogob", "jalamut", "papatudo da neve"};
// Equal to kList205, because these names have one form for both numbers. A match in this family
// cannot tell one monster from several.
constexpr std::string_view kList204[] = {"givrefoux", "snowfoux", "gélifux", "gelifux", "raposaneves"};
constexpr std::string_view kList205[] = {"givrefoux", "snowfoux", "gélifux", "gelifux", "raposaneves"};
constexpr std::string_view kList206[] = {"craqueleurs", "cracklers", "crujidores", "cracleres"};
constexpr std::string_view kList207[] = {"craqueleur", "crackler", "crujidor", "cracler"};
constexpr std::string_view kList208[] = {"abraknydes", "treechnids", "abraknidos"};
constexpr std::string_view kList209[] = {"abraknyde", "treechnid", "abraknido"};
constexpr std::string_view kList210[] = {"mulous", "boowolves", "mulus", "mulobos"};
constexpr std::string_view kList211[] = {"mulou", "boowolf", "mulobo"};
constexpr std::string_view kList212[] = {"dragoeufs", "dreggons", "dragohuevos", "dragovos"};
constexpr std::string_view kList213[] = {"dragoeuf", "dreggon", "dragohuevo", "dragovo"};
// The short plural "scaras" stands here and the short singular "scara" in kList199 + 16, that is
// kList215, so the number is known for the abbreviation too.
constexpr std::string_view kList214[] = {"scarafeuilles", "scaraleaves", "escarahojas", "escarafolhas", "scaras"};
constexpr std::string_view kList215[] = {"scarafeuille", "scaraleaf", "escarahoja", "escarafolha", "scara"};
// The Spanish and Portuguese plurals differ by one vowel, "pios" and "pius", so neither can stand
// in for the other.
constexpr std::string_view kList216[] = {"pious", "piwis", "píos", "pios", "pius"};
constexpr std::string_view kList217[] = {"piou", "piwi", "pío", "pio", "piu"};
constexpr std::string_view kList218[] = {"crocodailles", "crocodyls", "cocodriluchos", "crocodilos"};
constexpr std::string_view kList219[] = {"crocodaille", "crocodyl", "cocodrilucho", "crocodilo"};
constexpr std::string_view kList220[] = {"trithons", "trituns", "tritones", "tritões", "tritoes"};
// "triton" and "tritao" are the plain spellings of the Spanish and Portuguese singular. The
// plurals in kList220 have a plain form for Portuguese only, because "tritones" has no accent to
// drop.
constexpr std::string_view kList221[] = {"trithon", "tritun", "tritón", "triton", "tritão", "tritao"};
constexpr std::string_view kList222[] = {"égarés", "egares", "fugitives", "extraviados", "perdidos"};
constexpr std::string_view kList223[] = {"égaré", "egare", "fugitive", "extraviado", "perdido"};
constexpr std::string_view kList224[] = {"gourgloutons", "gluttons", "tragaldabas"};
constexpr std::string_view kList225[] = {"gourglouton", "glutton", "tragaldaba"};
// Equal to kList227, since the name has one form for both numbers.
constexpr std::string_view kList226[] = {"nécronyx", "necronyx", "necrónix", "necronix"};
constexpr std::string_view kList227[] = {"nécronyx", "necronyx", "necrónix", "necronix"};
constexpr std::string_view kList228[] = {"gelées", "gelees", "jellies", "gelatinas", "geléias", "geleias"};
constexpr std::string_view kList229[] = {"gelée", "gelee", "jelly", "gelatina", "geléia", "geleia"};
// "porkass" is in both lists of this pair and leaves the number open. Only the English "lousy
// pigs" and "lousy pig" differ.
constexpr std::string_view kList230[] = {"porkass", "lousy pigs"};
constexpr std::string_view kList231[] = {"porkass", "lousy pig"};
constexpr std::string_view kList232[] = {"kanigs", "kanigrous", "kanigers", "kanigrus"};
constexpr std::string_view kList233[] = {"kanig", "kanigrou", "kaniger", "kanigru"};
// Chafers come before Bworks in this run, while kList185 and kList186 have them the other way
// round. The rows of the two family tables are in the same differing order.
constexpr std::string_view kList234[] = {"chafers"};
constexpr std::string_view kList235[] = {"chafer"};
constexpr std::string_view kList236[] = {"bworks"};
constexpr std::string_view kList237[] = {"bwork"};
constexpr std::string_view kList238[] = {"wabbits"};
constexpr std::string_view kList239[] = {"wabbit"};
constexpr std::string_view kList240[] = {"koalaks"};
constexpr std::string_view kList241[] = {"koalak"};
// Only French and English forms are needed, because the row uses the French name for Spanish and
// Portuguese as well.
constexpr std::string_view kList242[] = {"dopeuls", "dopples"};
constexpr std::string_view kList243[] = {"dopeul", "dopple"};
// The Spanish plural is listed with and without its accent, and kList245 does the same for the
// singular.
constexpr std::string_view kList244[] = {"bouftous", "gobballs", "jalatós", "jalatos", "papatudos"};
constexpr std::string_view kList245[] = {"bouftou", "gobball", "jalató", "jalato", "papatudo"};
constexpr std::string_view kList246[] = {"tofus"};
constexpr std::string_view kList247[] = {"tofu"};
constexpr std::string_view kList248[] = {"larves", "larvae", "larvas"};
// "larva" is the singular in English, Spanish and Portuguese. The plurals in kList248 do differ,
// "larvae" in English and "larvas" in the other two.
constexpr std::string_view kList249[] = {"larve", "larva"};
// One word is enough where the name is the same in all four languages.
constexpr std::string_view kList250[] = {"blops"};
constexpr std::string_view kList251[] = {"blop"};
constexpr std::string_view kList252[] = {"corbacs", "crows", "cuerboks", "korbaks"};
constexpr std::string_view kList253[] = {"corbac", "crow", "cuerbok", "korbak"};
// This pair closes the run. A further family needs a plural and a singular list here, one list for
// MonsterFamilyTable, a row in each of the two tables, and both array sizes raised from 30.
constexpr std::string_view kList254[] = {"prespics"};
constexpr std::string_view kList255[] = {"prespic"};

}  // namespace

// A row gives the French, English, Spanish and Portuguese term, the French aliases, the category
// and a note, matched to the fields by position. An empty string means that the row has no term in
// that language, the same value that readRow stores for an absent es or pt. The first 46 rows are
// bounties_and_hunting, the other 44 quests. The size is written by hand: with one row too many
// the table does not compile, but with one too few it compiles and ends in a row of empty fields.
// The same holds for the tables below.
const std::array<BaseTermRow, 90> BaseTermRows = {{
    {"avis de recherche", "bounty", "", "", TermList(kList0),
     "bounties_and_hunting",
     "Wanted notice / Bounty monster. Ex: \"recrute pour avis\" -> \"LF group for bounty\""},
    {"chasse aux avis", "bounty hunting", "", "", TermList(kList1),
     "bounties_and_hunting",
     "Searching maps for wanted monsters (bounties)"},
    {"groupe avis", "bounty group", "", "", TermList(kList2),
     "bounties_and_hunting",
     "Party formed to defeat and turn in a bounty monster"},
    {"livrer l'avis", "turn in the bounty", "", "", TermList(kList3),
     "bounties_and_hunting",
     "Delivering the captured bounty follower to the militia prison for kamas/doploons"},
    {"doplon", "doploon", "", "", TermList(kList4),
     "bounties_and_hunting",
     "Token currency rewarded for defeating Bounties (Avis de recherche)"},
    {"archimonstre", "archmonster", "", "", TermList(kList5),
     "bounties_and_hunting",
     "Rare miniboss monster required for the Eternal Harvest (Ochre Dofus)"},
    {"pierre d'âme", "soul stone", "", "", TermList(kList6),
     "bounties_and_hunting",
     "Consumable stone equipped to capture monster or boss souls"},
    {"pierre d'âme pleine", "full soul stone", "", "", TermList(kList7),
     "bounties_and_hunting",
     "Soul stone containing captured monsters (used in Arena or Eternal Harvest)"},
    {"arène", "arena", "", "", TermList(kList8),
     "bounties_and_hunting",
     "Bonta/Brakmar/Astrub arena where soul stones can be released and fought"},
    {"butin 4", "B4 loot", "B4 (botín 4)", "B4 (espólio 4)", TermList(kList9),
     "bounties_and_hunting",
     "4-player loot stone / dungeon run (B4)"},
    {"butin 8", "B8", "B8", "B8", TermList(kList10),
     "bounties_and_hunting",
     "8-player loot stone / full 8-man group (B8)"},
    {"sort de capture", "Soul Capture spell", "", "", TermList(kList11),
     "bounties_and_hunting",
     "Spell obtained at the end of Bulbig Broozer dungeon to capture souls"},
    {"apprivoisement de monture", "Mount Taming spell", "", "", TermList(kList12),
     "bounties_and_hunting",
     "Spell and net used to capture wild Dragoturkeys, Seemyools, or RhETtles"},
    {"metamob", "Metamob", "", "", TermList(kList13),
     "bounties_and_hunting",
     "Community platform used to track and trade archmonsters for the Ochre quest"},
    {"doublon archi", "duplicate archmonster", "", "", TermList(kList14),
     "bounties_and_hunting",
     "Extra archmonster soul stone available for 1:1 trading"},
    {"pack ocre", "full Ochre pack", "", "", TermList(kList15),
     "bounties_and_hunting",
     "Complete set of all 286 archmonster souls for Eternal Harvest"},
    {"truffe divine", "Divine Truffle", "", "", TermList(kList16),
     "bounties_and_hunting",
     "Token used to purchase Archmonster boxes after Eternal Harvest rework"},
    {"boîte à fragments", "archmonster fragment box", "", "", TermList(kList17),
     "bounties_and_hunting",
     "Container granting archmonster fragments"},
    {"chasse au trésor", "treasure hunt", "", "", TermList(kList18),
     "bounties_and_hunting",
     "Solo activity in the Chesthaven for Roses of the Sands and XP"},
    {"chasse légendaire", "legendary treasure hunt", "", "", TermList(kList19),
     "bounties_and_hunting",
     "Treasure hunt built from map fragments to fight a bounty chest"},
    {"phare", "beacon", "", "", TermList(kList20),
     "bounties_and_hunting",
     "Checkpoints and clue markers used during a Treasure Hunt"},
    {"rose des sables", "Rose of the Sands", "", "", TermList(kList21),
     "bounties_and_hunting",
     "Currency earned in treasure hunts (used for Tourmaline and Crimson Dofus)"},
    {"tourmaline", "Tourmaline", "", "", TermList(kList22),
     "bounties_and_hunting",
     "Resource purchased with Roses of the Sands for endgame crafts and quests"},
    {"position portail", "portal pos", "", "", TermList(kList23),
     "bounties_and_hunting",
     "Map coordinates of a Divine Dimension portal (Enurado, Srambad, Xelorium, Ecaflipus)"},
    {"modificateur de dimension", "dimension modifier", "", "", TermList(kList24),
     "bounties_and_hunting",
     "Special combat rule active inside a Divine Dimension"},
    {"anomalie temporelle", "temporal anomaly", "", "", TermList(kList25),
     "bounties_and_hunting",
     "Zone with boosted XP/drop bonus or Chrono-Anomaly boss fight"},
    {"combat à vagues", "wave fight", "", "", TermList(kList26),
     "bounties_and_hunting",
     "Fight where new monster groups spawn every few turns"},
    {"Maxi-Malle", "Beeteloot", "", "", TermList(kList27),
     "bounties_and_hunting",
     "Enutrosor (Enurado) Wanted / Bounty monster"},
    {"Aigripoil", "Sourfax", "", "", TermList(kList28),
     "bounties_and_hunting",
     "Enutrosor (Enurado) Wanted / Bounty monster"},
    {"Fouduglen l'Écureuil", "Akornaddikt the Squirrel", "", "", TermList(kList29),
     "bounties_and_hunting",
     "Astrub Wanted / Bounty monster"},
    {"Brumen Tinctorias", "Brumen Tinctorias", "", "", TermList(kList30),
     "bounties_and_hunting",
     "Sidimote Moors Wanted / Bounty monster"},
    {"Padgref Demoël", "Nomarow Transplent", "", "", TermList(kList31),
     "bounties_and_hunting",
     "Sakai / Frigost Wanted / Bounty monster"},
    {"Frakacia Leukocytine", "Stellia Blutzell", "", "", TermList(kList32),
     "bounties_and_hunting",
     "Astrub / Amakna Wanted / Bounty monster"},
    {"Ogivol Scalarcin", "Ogivol Scalarcin", "", "", TermList(kList33),
     "bounties_and_hunting",
     "Wanted / Bounty monster"},
    {"Zatoïshwan", "Zatoishwan", "", "", TermList(kList34),
     "bounties_and_hunting",
     "Pandala Wanted / Bounty monster"},
    {"Musha l'Oni", "Musha the Oni", "", "", TermList(kList35),
     "bounties_and_hunting",
     "Pandala Wanted / Bounty monster"},
    {"Qil Bil", "Qil Bil", "", "", TermList(kList36),
     "bounties_and_hunting",
     "Wabbit Island Wanted / Bounty monster"},
    {"Viti Glourson", "Viti Glourson", "", "", TermList(kList37),
     "bounties_and_hunting",
     "Frigost Bearbarian Wanted / Bounty monster"},
    {"Fantômayte", "Fantomayte", "", "", TermList(kList38),
     "bounties_and_hunting",
     "Frigost Wanted / Bounty monster"},
    {"Docteur Eggob", "Doctor Eggob", "", "", TermList(kList39),
     "bounties_and_hunting",
     "Frigost III Wanted / Bounty monster"},
    {"Mécano du Krosmoz", "Krosmoz Mechanic", "", "", TermList(kList40),
     "bounties_and_hunting",
     "Divine Dimension Wanted / Bounty monster"},
    {"Carlita de la Vega", "Carlita de la Vega", "", "", TermList(kList41),
     "bounties_and_hunting",
     "Srambad Wanted / Bounty monster"},
    {"L'Éternel", "The Eternal", "", "", TermList(kList42),
     "bounties_and_hunting",
     "Xelorium Wanted / Bounty monster"},
    {"Truffo le Marol", "Truffo", "", "", TermList(kList43),
     "bounties_and_hunting",
     "Ecaflipus Wanted / Bounty monster"},
    {"Simbadas", "Simbadas", "", "", TermList(kList44),
     "bounties_and_hunting",
     "Saharach Wanted / Bounty monster"},
    {"Predagob", "Predagob", "", "", TermList(kList45),
     "bounties_and_hunting",
     "Nimotopia Wanted / Bounty monster"},
    {"L'Éternelle Moisson", "Eternal Harvest", "", "", TermList(kList46),
     "quests",
     "Main questline by Otomaï to obtain the Ochre Dofus (35 steps)"},
    {"Dofus Ocre", "Ochre Dofus", "", "", TermList(kList47),
     "quests",
     "Primordial Dofus granting +1 AP"},
    {"Dofus Émeraude", "Emerald Dofus", "", "", TermList(kList48),
     "quests",
     "Primordial Dofus questline involving Mériana, Dark Vlad, and Cania bandits"},
    {"Qui sème le vent récolte l'Artempête", "Reap the Whirlwind", "", "", TermList(kList49),
     "quests",
     "Main Emerald Dofus questline step"},
    {"Bandits de Cania", "Cania Bandits", "", "", TermList(kList50),
     "quests",
     "Three bounty bosses required for the Emerald Dofus quest"},
    {"Dofus Pourpre", "Crimson Dofus", "", "", TermList(kList51),
     "quests",
     "Primordial Dofus granting +80% Power (Totankama's treasure & Minotot)"},
    {"Le trésor de Totankama", "Totankama's Treasure", "", "", TermList(kList52),
     "quests",
     "Culminating quest for the Crimson Dofus"},
    {"Dofus Turquoise", "Turquoise Dofus", "", "", TermList(kList53),
     "quests",
     "Primordial Dofus granting +10% Critical Hits (tactical boss fights)"},
    {"Fureur de Bolgrot", "Bolgrot's Fury", "", "", TermList(kList54),
     "quests",
     "Final tactical puzzle fight of the Turquoise Dofus questline"},
    {"Dofus Ivoire", "Ivory Dofus", "", "", TermList(kList55),
     "quests",
     "Primordial Dofus requiring level 100 Bonta or Brakmar alignment quests"},
    {"Dofus Ébène", "Ebony Dofus", "", "", TermList(kList56),
     "quests",
     "Primordial Dofus involving the black dragon Grugalorasalar"},
    {"Six sur Six", "Six out of Six", "", "", TermList(kList57),
     "quests",
     "Culminating main storyline quest uniting all 6 Primordial Dofus"},
    {"Dofus Vulbis", "Vulbis Dofus", "", "", TermList(kList58),
     "quests",
     "Legendary Dofus granting +1 MP (Dreggon Peninsula & Paragon drop)"},
    {"Parangon de puissance", "Paragon of Power", "", "", TermList(kList59),
     "quests",
     "Rare quest drop from level 200 dungeon bosses required for Vulbis Dofus"},
    {"Dofus des Glaces", "Ice Dofus", "", "", TermList(kList60),
     "quests",
     "Major Frigost I, II & III questline reward (+25 all elemental damage)"},
    {"Dofus Abyssal", "Abyssal Dofus", "", "", TermList(kList61),
     "quests",
     "Sufokian Abyss questline Dofus granting +1 MP or +1 AP each turn"},
    {"Dofus Nébuleux", "Cloudy Dofus", "", "", TermList(kList62),
     "quests",
     "Divine Dimensions questline Dofus (Enurado, Srambad, Xelorium, Ecaflipus)"},
    {"Dofus des Veilleurs", "Watchers Dofus", "", "", TermList(kList63),
     "quests",
     "Dimension questline Dofus healing allies anchored in line at end of turn"},
    {"Dofus Argenté", "Silver Dofus", "", "", TermList(kList64),
     "quests",
     "First Dofus earned by completing Astrub main quests (and Sparkling upgrade in Cania)"},
    {"Dofus Cawotte", "Cawwot Dofus", "", "", TermList(kList65),
     "quests",
     "Wabbit Island questline Dofus granting +60 Wisdom"},
    {"Dokoko", "Dokoko", "", "", TermList(kList66),
     "quests",
     "Moon Island questline Dofus restoring 10% max HP every 3 turns"},
    {"Dolmanax", "Dolmanax", "", "", TermList(kList67),
     "quests",
     "Dofus obtained after 365 daily Almanax temple offerings"},
    {"Dofus Kaliptus", "Kaliptus Dofus", "", "", TermList(kList68),
     "quests",
     "Dofus granting Prospecting, obtained at the end of Skeunk's Hideout"},
    {"Domakuro", "Domakuro Dofus", "", "", TermList(kList69),
     "quests",
     "First Pandala questline Dofus"},
    {"Dorigami", "Dorigami", "", "", TermList(kList70),
     "quests",
     "Second Pandala questline Dofus granting shield points"},
    {"Dofus Tacheté", "Spotted Dofus", "", "", TermList(kList71),
     "quests",
     "Culminating Pandala Dofus uniting Domakuro and Dorigami"},
    {"Dofus Cauchemar", "Nightmare Dofus", "", "", TermList(kList72),
     "quests",
     "Valonia / Nightmare questline Dofus"},
    {"Dofus Forgelave", "Lavasmith Dofus", "", "", TermList(kList73),
     "quests",
     "Sidimote Moors questline Dofus granting pushback resistance"},
    {"Dofus Sylvestre", "Sylvan Dofus", "", "", TermList(kList74),
     "quests",
     "Endgame questline Dofus"},
    {"Tour du Monde", "Around the World quest", "", "", TermList(kList75),
     "quests",
     "Classic dungeon progression quest series ending at Giant Kralove"},
    {"Quêtes d'alignement", "Alignment quests", "", "", TermList(kList76),
     "quests",
     "100-quest series for Bonta or Brakmar (required for Ivory Dofus)"},
    {"dalles", "floor tiles / pressure plates", "", "", TermList(kList77),
     "quests",
     "Co-op quest step where multiple players must stand on floor tiles simultaneously"},
    {"ouverture Kralamoure", "Giant Kralove opening", "", "", TermList(kList78),
     "quests",
     "Gathering 48 players on Otomai tiles to open the Giant Kralove dungeon for Ochre/Tour du Monde"},
    {"L'Éliocalypse", "The Eliocalypse", "", "", TermList(kList79),
     "quests",
     "Endgame main story arc against the 4 Horsemen of the Eliocalypse (War, Corruption, Misery, Servitude)"},
    {"combat tactique de quête", "tactical quest fight", "", "", TermList(kList80),
     "quests",
     "Special quest battle with fixed spells or specific mechanics"},
    {"prérequis de quête", "quest prerequisite", "", "", TermList(kList81),
     "quests",
     "Prior quests, alignment level, or job level needed to start a quest"},
    {"étape de quête", "quest step", "", "", TermList(kList82),
     "quests",
     "Specific objective within a multi-step quest"},
    {"escorte PNJ", "NPC escort quest", "", "", TermList(kList83),
     "quests",
     "Quest requiring keeping an NPC alive in combat or across maps"},
    {"Un citoyen modèle", "A Model Citizen", "", "", TermList(kList84),
     "quests",
     "Main Astrub quest meta-achievement awarding the Silver Dofus"},
    {"Le Réveil de Pandala", "Pandala Awakens", "", "", TermList(kList85),
     "quests",
     "Main Pandala storyline arc"},
    {"L'Étoile des Neiges", "Snow Star", "", "", TermList(kList86),
     "quests",
     "Main Frigost storyline quest series"},
    {"Fil d'Ariane", "Ariadne's Thread", "", "", TermList(kList87),
     "quests",
     "Divine Dimensions storyline quests"},
    {"La Sorcière des Marécages", "The Swamp Witch", "", "", TermList(kList88),
     "quests",
     "Key main storyline quest with Mériana in the Nauseating Swamps"},
    {"Restaurer la Constitution", "Restore Otomai's Zoth / Reset quests", "", "", TermList(kList89),
     "quests",
     "Otomai Island questline through all 5 island dungeons"},
}};

// The keys are lower-case French, and each spelling has a row of its own: "xélorium" and
// "xelorium" both give Xelorium, "abysse de sufokia" and "abysses de sufokia" both give Sufokia
// Abyss. Going back from English to French can therefore yield several keys. "sufokia" is a key
// too and lies inside the longer ones, so a search of running text has to try the longest key
// first. "enutrosor" shows why a table is needed at all: the English name, Enurado, cannot be
// derived from it.
const std::array<ZonePair, 23> ZoneTable = {{
    {"enutrosor", "Enurado"},
    {"srambad", "Srambad"},
    {"xélorium", "Xelorium"},
    {"xelorium", "Xelorium"},
    {"ecaflipus", "Ecaflipus"},
    {"frigost", "Frigost"},
    {"astrub", "Astrub"},
    {"amakna", "Amakna"},
    {"bonta", "Bonta"},
    {"brakmar", "Brakmar"},
    {"brâkmar", "Brakmar"},
    {"pandala", "Pandala"},
    {"otomai", "Otomai"},
    {"otomaï", "Otomai"},
    {"sufokia", "Sufokia"},
    {"saharach", "Saharach"},
    {"ile des wabbits", "Wabbit Island"},
    {"île des wabbits", "Wabbit Island"},
    {"koalak", "Koalak Mountain"},
    {"moon", "Moon Island"},
    {"nimotopia", "Nimotopia"},
    {"abysse de sufokia", "Sufokia Abyss"},
    {"abysses de sufokia", "Sufokia Abyss"},
}};

// A row gives the id, then the names in French, English, Spanish and Portuguese, then the list.
// The four names are all strings, so two in the wrong order would still compile: Roublard, Rogue,
// Tymador, Ladino. The id is lower case without accents, "cra" for Crâ, and each id is also a key
// of ClassNicknameTable with the same English name. Row i takes kList 90 + i, so Forgelance, row
// 18, takes kList108.
const std::array<ClassRow, 19> ClassTable = {{
    {"feca", "Féca", "Feca", "Feca", "Feca", TermList(kList90)},
    {"osamodas", "Osamodas", "Osamodas", "Osamodas", "Osamodas", TermList(kList91)},
    {"enutrof", "Enutrof", "Enutrof", "Anutrof", "Enutrof", TermList(kList92)},
    {"sram", "Sram", "Sram", "Sram", "Sram", TermList(kList93)},
    {"xelor", "Xélor", "Xelor", "Xelor", "Xelor", TermList(kList94)},
    {"ecaflip", "Ecaflip", "Ecaflip", "Zurcarák", "Ecaflip", TermList(kList95)},
    {"eniripsa", "Eniripsa", "Eniripsa", "Aniripsa", "Eniripsa", TermList(kList96)},
    {"iop", "Iop", "Iop", "Yopuka", "Iop", TermList(kList97)},
    {"cra", "Crâ", "Cra", "Ocra", "Cra", TermList(kList98)},
    {"sadida", "Sadida", "Sadida", "Sadida", "Sadida", TermList(kList99)},
    {"sacrieur", "Sacrieur", "Sacrier", "Sacrógrito", "Sacrier", TermList(kList100)},
    {"pandawa", "Pandawa", "Pandawa", "Pandawa", "Pandawa", TermList(kList101)},
    {"roublard", "Roublard", "Rogue", "Tymador", "Ladino", TermList(kList102)},
    {"zobal", "Zobal", "Masqueraider", "Zobal", "Zobal", TermList(kList103)},
    {"steamer", "Steamer", "Foggernaut", "Steamer", "Steamer", TermList(kList104)},
    {"eliotrope", "Eliotrope", "Eliotrope", "Selotrop", "Eliotrope", TermList(kList105)},
    {"huppermage", "Huppermage", "Huppermage", "Hipermago", "Huppermago", TermList(kList106)},
    {"ouginak", "Ouginak", "Ouginak", "Uginak", "Kilorf", TermList(kList107)},
    {"forgelance", "Forgelance", "Forgelance", "Forjalanza", "Forjalança", TermList(kList108)},
}};

// The 22 rows are the 19 class ids plus the accented keys "féca", "xélor" and "crâ". An empty {}
// means no short forms: "sram" and "iop" have none, and for "féca" and "crâ" the plain key next to
// them holds the list. The order is not that of ClassTable, since Roublard comes first here and
// Feca there, so rows of the two tables must be paired by key and not by index.
const std::array<ClassNicknamePair, 22> ClassNicknameTable = {{
    {"roublard", "Rogue", TermList(kList109)},
    {"zobal", "Masqueraider", TermList(kList110)},
    {"steamer", "Foggernaut", TermList(kList111)},
    {"feca", "Feca", TermList(kList112)},
    {"féca", "Feca", {}},
    {"osamodas", "Osamodas", TermList(kList113)},
    {"enutrof", "Enutrof", TermList(kList114)},
    {"sram", "Sram", {}},
    {"xelor", "Xelor", TermList(kList115)},
    {"xélor", "Xelor", TermList(kList116)},
    {"ecaflip", "Ecaflip", TermList(kList117)},
    {"eniripsa", "Eniripsa", TermList(kList118)},
    {"iop", "Iop", {}},
    {"cra", "Cra", TermList(kList119)},
    {"crâ", "Cra", {}},
    {"sadida", "Sadida", TermList(kList120)},
    {"sacrieur", "Sacrier", TermList(kList121)},
    {"pandawa", "Pandawa", TermList(kList122)},
    {"eliotrope", "Eliotrope", TermList(kList123)},
    {"huppermage", "Huppermage", TermList(kList124)},
    {"ouginak", "Ouginak", TermList(kList125)},
    {"forgelance", "Forgelance", TermList(kList126)},
}};

// A row gives the French, English, Spanish and Portuguese name and then the list; there is no
// separate id. Row i takes kList 127 + i, so Fuji Givrefoux, row 38, takes kList165. Names are
// repeated where the languages agree, as with Kimbo, and not left empty as in BaseTermRows. The
// table does not cover every boss that has a nickname: "ogrest" and "vortex", for example, are
// found in BossNicknameTable alone.
const std::array<BossRow, 39> BossTable = {{
    {"Comte Harebourg", "Count Harebourg", "Conde Kontatrás", "Conde Traspafrent", TermList(kList127)},
    {"Roi Nidas", "King Nidas", "Rey Nidas", "Rei Nidas", TermList(kList128)},
    {"Reine des Voleurs", "Queen of Thieves", "Reina de los Ladrones", "Rainha dos Ladrões", TermList(kList129)},
    {"Korriandre", "Korriander", "Cil", "Kwentro", TermList(kList130)},
    {"Glourséleste", "Celestial Bearbarian", "Golosotrón Real", "Glurseleste", TermList(kList131)},
    {"Missiz Freezz", "Missiz Freezz", "Mizz Frizz", "Missiz Frizz", TermList(kList132)},
    {"Ilyzaelle", "Ilyzaelle", "Ilyzaelle", "Ilyzaelle", TermList(kList133)},
    {"Protozreur", "Protozorror", "Protozorror", "Protozorror", TermList(kList134)},
    {"Chaloeil", "Catseye", "Ojo de Buey", "Olho de Boi", TermList(kList135)},
    {"Koutoulou", "Captain Koutoulou", "Capitán Kutulú", "Capitão Cthulhu", TermList(kList136)},
    {"Meno", "Captain Meno", "Capitán Meno", "Capitão Meno", TermList(kList137)},
    {"Belladone", "Belladonna", "Belladona", "Beladona", TermList(kList138)},
    {"Torkélonia", "Torkelonia", "Torkelonia", "Torkelônia", TermList(kList139)},
    {"Cire Momore", "Cire Momore", "Cera Momore", "Cera Momore", TermList(kList140)},
    {"Dragon Cochon", "Dragon Pig", "Dragocerdo", "Dragão-Porco", TermList(kList141)},
    {"Chêne Mou", "Soft Oak", "Roble Blando", "Carvalho Mole", TermList(kList142)},
    {"Bouftou Royal", "Royal Gobball", "Jalató Real", "Papatudo Real", TermList(kList143)},
    {"Royalmouth", "Royal Mastogob", "Jalamut Real", "Papatudo da Neve Real", TermList(kList144)},
    {"Gourlo le Terrible", "Gourlo the Terrible", "Gourlo el Terrible", "Gourlo, o Terrível", TermList(kList145)},
    {"Rat Noir", "Black Rat", "Rata Negra", "Rato Negro", TermList(kList146)},
    {"Rat Blanc", "White Rat", "Rata Blanca", "Rato Branco", TermList(kList147)},
    {"Crocabulia", "Crocabulia", "Crocabulia", "Crocabulia", TermList(kList148)},
    {"Rasboul Majeur", "Silf the Rasboul Major", "Rasgabola Mayor", "Rasgabul Maior", TermList(kList149)},
    {"Kimbo", "Kimbo", "Kimbo", "Kimbo", TermList(kList150)},
    {"Bworker", "Bworker", "Bworker", "Bworker", TermList(kList151)},
    {"Skeunk", "Skeunk", "Skunk", "Skeunk", TermList(kList152)},
    {"Dantinéa", "Dantineea", "Dantinea", "Dantínea", TermList(kList153)},
    {"Solar", "Solar", "Solar", "Solar", TermList(kList154)},
    {"Bethel Akarna", "Bethel Akarna", "Bethel Akarna", "Bethel Akarna", TermList(kList155)},
    {"Servitude", "Servitude", "Servidumbre", "Servidão", TermList(kList156)},
    {"Misère", "Misery", "Miseria", "Miséria", TermList(kList157)},
    {"Guerre", "War", "Guerra", "Guerra", TermList(kList158)},
    {"Corruption", "Corruption", "Corrupción", "Corrupção", TermList(kList159)},
    {"Meulou", "Moowolf", "Maxilubo", "Mulobo", TermList(kList160)},
    {"Kralamoure géant", "Giant Kralove", "Kralamar Gigante", "Kralamor Gigante", TermList(kList161)},
    {"Sphincter Cell", "Sphincter Cell", "Esfínter Cell", "Esfíncter Cell", TermList(kList162)},
    {"Ougah", "Ougah", "Ugah", "Ugah", TermList(kList163)},
    {"Tengu Givrefoux", "Tengu Snowfoux", "Tengu Gélifux", "Tengu Gelifox", TermList(kList164)},
    {"Fuji Givrefoux", "Foster Fuji Snowfoux", "Fuji Gélifux Nodriza", "Fuji Gelifox Maternal", TermList(kList165)},
}};

// Maps a lower-case nickname or spelling straight to the English name, with several keys for one
// boss: "chene mou", "chêne mou" and "cm" all give Soft Oak. The English text is not always that
// of BossTable: "glourséleste" gives Glourseleste here and Celestial Bearbarian there, "dantinea"
// gives Dantinea here and Dantineea there. The two tables can therefore not be joined on the
// English name. Some keys are wanted monsters from BaseTermRows, such as "aigripoil", and "nidas"
// gives just Nidas where "roi nidas" gives King Nidas.
const std::array<BossNicknamePair, 71> BossNicknameTable = {{
    {"maxi-malle", "Beeteloot"},
    {"maxi malle", "Beeteloot"},
    {"maximalle", "Beeteloot"},
    {"aigripoil", "Sourfax"},
    {"brumen tinctorias", "Brumen Tinctorias"},
    {"ogrest", "Ogrest"},
    {"comte harebourg", "Count Harebourg"},
    {"reine des voleurs", "Queen of Thieves"},
    {"vortex", "Vortex"},
    {"roi nidas", "King Nidas"},
    {"nidas", "Nidas"},
    {"chaloeil", "Catseye"},
    {"protozreur", "Protozorror"},
    {"dramak", "Dramak"},
    {"korriandre", "Korriander"},
    {"korri", "Korriander"},
    {"bworker", "Bworker"},
    {"kimbo", "Kimbo"},
    {"kralamoure", "Giant Kralove"},
    {"kralamoure géant", "Giant Kralove"},
    {"kralamour", "Giant Kralove"},
    {"glourséleste", "Glourseleste"},
    {"glours", "Glourseleste"},
    {"crocabulia", "Crocabulia"},
    {"chouque", "Le Chouque"},
    {"moon boss", "Moon"},
    {"chene mou", "Soft Oak"},
    {"chêne mou", "Soft Oak"},
    {"cm", "Soft Oak"},
    {"dragon cochon", "Dragon Pig"},
    {"dc", "Dragon Pig"},
    {"meulou", "Moowolf"},
    {"ilyzaelle", "Ilyzaelle"},
    {"ily", "Ilyzaelle"},
    {"servitude", "Servitude"},
    {"servi", "Servitude"},
    {"misere", "Misery"},
    {"misère", "Misery"},
    {"guerre", "War"},
    {"solar", "Solar"},
    {"bethel", "Bethel Akarna"},
    {"bétel", "Bethel Akarna"},
    {"dantinea", "Dantinea"},
    {"anerice", "Anerice the Bramble"},
    {"anérice", "Anerice the Bramble"},
    {"tal kasha", "Tal Kasha"},
    {"koutoulou", "Captain Koutoulou"},
    {"meno", "Captain Meno"},
    {"usho", "Usho"},
    {"sylargh", "Sylargh"},
    {"klime", "Klime"},
    {"nileza", "Nileza"},
    {"missiz freezz", "Missiz Freezz"},
    {"missiz", "Missiz Freezz"},
    {"mf", "Missiz Freezz"},
    {"belladone", "Belladonna"},
    {"bella", "Belladonna"},
    {"torkélonia", "Torkelonia"},
    {"torkelonia", "Torkelonia"},
    {"torke", "Torkelonia"},
    {"ouroboros", "Ourobubble"},
    {"ouro", "Ourobubble"},
    {"kabahal", "Kabahal"},
    {"cire momore", "Cire Momore"},
    {"cire", "Cire Momore"},
    {"tot", "Minotot"},
    {"mino", "Minotoror"},
    {"skeunk", "Skeunk"},
    {"bouftou royal", "Royal Gobball"},
    {"br", "Royal Gobball"},
    {"sphincter cell", "Sphincter Cell"},
}};

// A row gives the id, four plurals, four singulars and one list for both numbers; each group of
// four runs French, English, Spanish, Portuguese. Mulous, for example, has Boowolves among the
// plurals and Boowolf among the singulars, an English pair that could not be formed by dropping an
// s. The id is the French plural in lower case without accents, such as "egares" for Égarés. Names
// without a separate plural are written out twice, as with Givrefoux. Row i takes kList 166 + i.
const std::array<MonsterFamilyRow, 30> MonsterFamilyTable = {{
    {"ravageurs", "Ravageurs", "Destroyers", "Devastadores", "Devastadores",
     "Ravageur", "Destroyer", "Devastador", "Devastador",
     TermList(kList166)},
    {"gloursons", "Gloursons", "Bearbarians", "Golosotes", "Ursóbaros",
     "Glourson", "Bearbarian", "Golosote", "Ursóbaro",
     TermList(kList167)},
    {"mansots", "Mansots", "Pingwins", "Pájaros del tiempo", "Pinguins",
     "Mansot", "Pingwin", "Pájaro del tiempo", "Pinguim",
     TermList(kList168)},
    {"boufmouths", "Boufmouths", "Mastogobs", "Jalamuts", "Papatudos da Neve",
     "Boufmouth", "Mastogob", "Jalamut", "Papatudo da Neve",
     TermList(kList169)},
    {"givrefoux", "Givrefoux", "Snowfoux", "Gélifux", "Raposaneves",
     "Givrefoux", "Snowfoux", "Gélifux", "Raposaneves",
     TermList(kList170)},
    {"craqueleurs", "Craqueleurs", "Cracklers", "Crujidores", "Cracleres",
     "Craqueleur", "Crackler", "Crujidor", "Craclere",
     TermList(kList171)},
    {"abraknydes", "Abraknydes", "Treechnids", "Abraknidos", "Treechnids",
     "Abraknyde", "Treechnid", "Abraknido", "Treechnid",
     TermList(kList172)},
    {"mulous", "Mulous", "Boowolves", "Mulus", "Mulobos",
     "Mulou", "Boowolf", "Mulu", "Mulobo",
     TermList(kList173)},
    {"dragoeufs", "Dragoeufs", "Dreggons", "Dragohuevos", "Dragovos",
     "Dragoeuf", "Dreggon", "Dragohuevo", "Dragovo",
     TermList(kList174)},
    {"scarafeuilles", "Scarafeuilles", "Scaraleaves", "Escarahojas", "Escarafolhas",
     "Scarafeuille", "Scaraleaf", "Escarahoja", "Escarafolha",
     TermList(kList175)},
    {"pious", "Pious", "Piwis", "Píos", "Pius",
     "Piou", "Piwi", "Pío", "Piu",
     TermList(kList176)},
    {"crocodailles", "Crocodailles", "Crocodyls", "Cocodriluchos", "Crocodilos",
     "Crocodaille", "Crocodyl", "Cocodrilucho", "Crocodilo",
     TermList(kList177)},
    {"trithons", "Trithons", "Trituns", "Tritones", "Tritões",
     "Trithon", "Tritun", "Tritón", "Tritão",
     TermList(kList178)},
    {"egares", "Égarés", "Fugitives", "Extraviados", "Perdidos",
     "Égaré", "Fugitive", "Extraviado", "Perdido",
     TermList(kList179)},
    {"gourgloutons", "Gourgloutons", "Gluttons", "Tragaldabas", "Gourgloutons",
     "Gourglouton", "Glutton", "Tragaldaba", "Gourglouton",
     TermList(kList180)},
    {"necronyx", "Nécronyx", "Necronyx", "Necrónix", "Necronyx",
     "Nécronyx", "Necronyx", "Necrónix", "Necronyx",
     TermList(kList181)},
    {"gelees", "Gelées", "Jellies", "Gelatinas", "Geléias",
     "Gelée", "Jelly", "Gelatina", "Geléia",
     TermList(kList182)},
    {"porkass", "Porkass", "Lousy Pigs", "Porkass", "Porkass",
     "Porkass", "Lousy Pig", "Porkass", "Porkass",
     TermList(kList183)},
    {"kanigs", "Kanigs", "Kanigs", "Kanigs", "Kanigs",
     "Kanig", "Kanig", "Kanig", "Kanig",
     TermList(kList184)},
    {"bworks", "Bworks", "Bworks", "Bworks", "Bworks",
     "Bwork", "Bwork", "Bwork", "Bwork",
     TermList(kList185)},
    {"chafers", "Chafers", "Chafers", "Chafers", "Chafers",
     "Chafer", "Chafer", "Chafer", "Chafer",
     TermList(kList186)},
    {"wabbits", "Wabbits", "Wabbits", "Wabbits", "Wabbits",
     "Wabbit", "Wabbit", "Wabbit", "Wabbit",
     TermList(kList187)},
    {"koalaks", "Koalaks", "Koalaks", "Koalaks", "Koalaks",
     "Koalak", "Koalak", "Koalak", "Koalak",
     TermList(kList188)},
    {"dopeuls", "Dopeuls", "Dopples", "Dopeuls", "Dopeuls",
     "Dopeul", "Dopple", "Dopeul", "Dopeul",
     TermList(kList189)},
    {"bouftous", "Bouftous", "Gobballs", "Jalatós", "Papatudos",
     "Bouftou", "Gobball", "Jalató", "Papatudo",
     TermList(kList190)},
    {"tofus", "Tofus", "Tofus", "Tofus", "Tofus",
     "Tofu", "Tofu", "Tofu", "Tofu",
     TermList(kList191)},
    {"larves", "Larves", "Larvae", "Larvas", "Larvas",
     "Larve", "Larva", "Larva", "Larva",
     TermList(kList192)},
    {"blops", "Blops", "Blops", "Blops", "Blops",
     "Blop", "Blop", "Blop", "Blop",
     TermList(kList193)},
    {"corbacs", "Corbacs", "Crows", "Cuerboks", "Korbaks",
     "Corbac", "Crow", "Cuerbok", "Korbak",
     TermList(kList194)},
    {"prespics", "Prespics", "Prespics", "Prespics", "Prespics",
     "Prespic", "Prespic", "Prespic", "Prespic",
     TermList(kList195)},
}};

// Holds the same names as MonsterFamilyTable, split into a plural and a singular group that each
// have a list of their own, so a match also tells the number. The family_name branch of readRow
// fills rows of the same shape. There is no id, and the row order is not quite that of the other
// table: rows 19 and 20 are Chafers and Bworks here, Bworks and Chafers there. Pair the tables by
// name, never by index, and enter a changed name in both.
const std::array<FamilyNameRow, 30> FamilyNameTable = {{
    {{"Ravageurs", "Destroyers", "Devastadores", "Devastadores", TermList(kList196)},
     {"Ravageur", "Destroyer", "Devastador", "Devastador", TermList(kList197)}},
    {{"Gloursons", "Bearbarians", "Golosotes", "Ursóbaros", TermList(kList198)},
     {"Glourson", "Bearbarian", "Golosote", "Ursóbaro", TermList(kList199)}},
    {{"Mansots", "Pingwins", "Pájaros del tiempo", "Pinguins", TermList(kList200)},
     {"Mansot", "Pingwin", "Pájaro del tiempo", "Pinguim", TermList(kList201)}},
    {{"Boufmouths", "Mastogobs", "Jalamuts", "Papatudos da Neve", TermList(kList202)},
     {"Boufmouth", "Mastogob", "Jalamut", "Papatudo da Neve", TermList(kList203)}},
    {{"Givrefoux", "Snowfoux", "Gélifux", "Raposaneves", TermList(kList204)},
     {"Givrefoux", "Snowfoux", "Gélifux", "Raposaneves", TermList(kList205)}},
    {{"Craqueleurs", "Cracklers", "Crujidores", "Cracleres", TermList(kList206)},
     {"Craqueleur", "Crackler", "Crujidor", "Craclere", TermList(kList207)}},
    {{"Abraknydes", "Treechnids", "Abraknidos", "Treechnids", TermList(kList208)},
     {"Abraknyde", "Treechnid", "Abraknido", "Treechnid", TermList(kList209)}},
    {{"Mulous", "Boowolves", "Mulus", "Mulobos", TermList(kList210)},
     {"Mulou", "Boowolf", "Mulu", "Mulobo", TermList(kList211)}},
    {{"Dragoeufs", "Dreggons", "Dragohuevos", "Dragovos", TermList(kList212)},
     {"Dragoeuf", "Dreggon", "Dragohuevo", "Dragovo", TermList(kList213)}},
    {{"Scarafeuilles", "Scaraleaves", "Escarahojas", "Escarafolhas", TermList(kList214)},
     {"Scarafeuille", "Scaraleaf", "Escarahoja", "Escarafolha", TermList(kList215)}},
    {{"Pious", "Piwis", "Píos", "Pius", TermList(kList216)},
     {"Piou", "Piwi", "Pío", "Piu", TermList(kList217)}},
    {{"Crocodailles", "Crocodyls", "Cocodriluchos", "Crocodilos", TermList(kList218)},
     {"Crocodaille", "Crocodyl", "Cocodrilucho", "Crocodilo", TermList(kList219)}},
    {{"Trithons", "Trituns", "Tritones", "Tritões", TermList(kList220)},
     {"Trithon", "Tritun", "Tritón", "Tritão", TermList(kList221)}},
    {{"Égarés", "Fugitives", "Extraviados", "Perdidos", TermList(kList222)},
     {"Égaré", "Fugitive", "Extraviado", "Perdido", TermList(kList223)}},
    {{"Gourgloutons", "Gluttons", "Tragaldabas", "Gourgloutons", TermList(kList224)},
     {"Gourglouton", "Glutton", "Tragaldaba", "Gourglouton", TermList(kList225)}},
    {{"Nécronyx", "Necronyx", "Necrónix", "Necronyx", TermList(kList226)},
     {"Nécronyx", "Necronyx", "Necrónix", "Necronyx", TermList(kList227)}},
    {{"Gelées", "Jellies", "Gelatinas", "Geléias", TermList(kList228)},
     {"Gelée", "Jelly", "Gelatina", "Geléia", TermList(kList229)}},
    {{"Porkass", "Lousy Pigs", "Porkass", "Porkass", TermList(kList230)},
     {"Porkass", "Lousy Pig", "Porkass", "Porkass", TermList(kList231)}},
    {{"Kanigs", "Kanigs", "Kanigs", "Kanigs", TermList(kList232)},
     {"Kanig", "Kanig", "Kanig", "Kanig", TermList(kList233)}},
    {{"Chafers", "Chafers", "Chafers", "Chafers", TermList(kList234)},
     {"Chafer", "Chafer", "Chafer", "Chafer", TermList(kList235)}},
    {{"Bworks", "Bworks", "Bworks", "Bworks", TermList(kList236)},
     {"Bwork", "Bwork", "Bwork", "Bwork", TermList(kList237)}},
    {{"Wabbits", "Wabbits", "Wabbits", "Wabbits", TermList(kList238)},
     {"Wabbit", "Wabbit", "Wabbit", "Wabbit", TermList(kList239)}},
    {{"Koalaks", "Koalaks", "Koalaks", "Koalaks", TermList(kList240)},
     {"Koalak", "Koalak", "Koalak", "Koalak", TermList(kList241)}},
    {{"Dopeuls", "Dopples", "Dopeuls", "Dopeuls", TermList(kList242)},
     {"Dopeul", "Dopple", "Dopeul", "Dopeul", TermList(kList243)}},
    {{"Bouftous", "Gobballs", "Jalatós", "Papatudos", TermList(kList244)},
     {"Bouftou", "Gobball", "Jalató", "Papatudo", TermList(kList245)}},
    {{"Tofus", "Tofus", "Tofus", "Tofus", TermList(kList246)},
     {"Tofu", "Tofu", "Tofu", "Tofu", TermList(kList247)}},
    {{"Larves", "Larvae", "Larvas", "Larvas", TermList(kList248)},
     {"Larve", "Larva", "Larva", "Larva", TermList(kList249)}},
    {{"Blops", "Blops", "Blops", "Blops", TermList(kList250)},
     {"Blop", "Blop", "Blop", "Blop", TermList(kList251)}},
    {{"Corbacs", "Crows", "Cuerboks", "Korbaks", TermList(kList252)},
     {"Corbac", "Crow", "Cuerbok", "Korbak", TermList(kList253)}},
    {{"Prespics", "Prespics", "Prespics", "Prespics", TermList(kList254)},
     {"Prespic", "Prespic", "Prespic", "Prespic", TermList(kList255)}},
}};

}  // namespace parlavista
