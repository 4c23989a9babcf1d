// The lexicon categories in display order, with their labels.
#include "parlavista/categories.h"

namespace parlavista {

// Holds the fixed category list and answers label lookups from it. Array order is display order,
// and each row gives an id, a default label and then the labels in French, English, Spanish and
// Portuguese, matched by position. categoryLabel scans the rows for an id and falls back step by
// step until it has something to show. The array size is written out, so adding or removing a row
// means changing it too.
const std::array<Category, 17> CategoryTable = {{
    {"quests", "Quêtes & Dofus", {"Quêtes & Dofus", "Quests & Dofus", "Misiones & Dofus", "Missões & Dofus"}},
    {"bounties_and_hunting", "Avis & Chasses", {"Avis & Chasses", "Wanted & Hunts", "Se busca & Tesoros", "Procurados & Caças"}},
    {"combat", "Combat & Mécaniques", {"Combat & Mécaniques", "Combat & Mechanics", "Combate & Mecánicas", "Combate & Mecânicas"}},
    {"combat_and_states", "États & Rôles", {"États & Rôles", "States & Roles", "Estados & Roles", "Estados & Papéis"}},
    {"characteristics", "Caractéristiques", {"Caractéristiques", "Characteristics", "Características", "Características"}},
    {"equipment", "Équipements", {"Équipements", "Equipment", "Equipamiento", "Equipamentos"}},
    {"smithmagic", "Forgemagie (FM)", {"Forgemagie (FM)", "Maging (FM)", "Forjamagia (FM)", "Forjamagia (FM)"}},
    {"dungeons_and_social", "Donjons & Social", {"Donjons & Social", "Dungeons & Social", "Mazmorras & Social", "Calabouços & Social"}},
    {"builds_and_classes", "Classes & Builds", {"Classes & Builds", "Classes & Builds", "Clases & Builds", "Classes & Builds"}},
    {"trade_and_craft", "Commerce & Métiers", {"Commerce & Métiers", "Trade & Professions", "Comercio & Oficios", "Comércio & Profissões"}},
    {"chat", "Chat & Communication", {"Chat & Communication", "Chat & Communication", "Chat & Comunicación", "Chat & Comunicação"}},
    {"zone", "Zones & Dimensions", {"Zones & Dimensions", "Zones & Dimensions", "Zonas & Dimensiones", "Zonas & Dimensões"}},
    {"zones_and_locations", "Zones & Sous-zones", {"Zones & Sous-zones", "Zones & Subzones", "Zonas & Subzonas", "Zonas & Subzonas"}},
    {"combat_mechanics", "Succès & États", {"Succès & États", "Challenges & States", "Retos & Estados", "Desafios & Estados"}},
    {"spells_and_classes", "Sorts & Classes", {"Sorts & Classes", "Spells & Classes", "Hechizos & Clases", "Feitiços & Classes"}},
    {"breeding_and_mounts", "Montures & Élevage", {"Montures & Élevage", "Mounts & Breeding", "Monturas & Crianza", "Montarias & Criação"}},
    {"monster", "Archi & Bestiaire", {"Archi & Bestiaire", "Archi & Bestiary", "Archi & Bestiario", "Arqui & Bestiário"}},
}};

// "monster" with "es" gives "Archi & Bestiario". The result is a view into the table or the
// caller's own id, so that id must outlive it.
std::string_view categoryLabel(std::string_view id, std::string_view language) {
  for (const Category& category : CategoryTable) {
    if (category.id != id) continue;
    std::string_view label;
    // Codes are matched exactly: "FR" or "de" leaves the label empty and takes the fallback below,
    // so "monster" with "de" gives the French "Archi & Bestiaire".
    if (language == "fr") label = category.labels.fr;
    else if (language == "en") label = category.labels.en;
    else if (language == "es") label = category.labels.es;
    else if (language == "pt") label = category.labels.pt;
    if (!label.empty()) return label;
    if (!category.labels.fr.empty()) return category.labels.fr;
    return category.label;
  }
  // An unknown category shows its raw id instead of an empty label.
  return id;
}

}  // namespace parlavista
