"""Shape of the two shipped lexicon datasets, and the rules of their builders."""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tooling import ASSETS_DIR, TOOLS_DIR, load_tool  # noqa: E402

validate = load_tool("validate-datasets")
encyclopedia = load_tool("build-encyclopedia")
community = load_tool("build-community-dictionary")

COMMUNITY_PATH = os.path.join(ASSETS_DIR, "community-dictionary.json")
OFFICIAL_PATH = os.path.join(ASSETS_DIR, "dofus_official_encyclopedia.json")


def read(path):
    with open(path, encoding="utf-8") as handle:
        return handle.read()


class ShippedDatasets(unittest.TestCase):
    def test_community_dictionary_is_well_formed(self):
        data, problems = validate.validate_file(COMMUNITY_PATH, validate.check_community)
        self.assertEqual(problems, [])
        self.assertGreaterEqual(len(data["entries"]), 400)

    def test_official_encyclopedia_is_well_formed(self):
        data, problems = validate.validate_file(OFFICIAL_PATH, validate.check_official)
        self.assertEqual(problems, [])
        self.assertEqual(data["total_entries"], len(data["entries"]))

    def test_community_dictionary_matches_its_table(self):
        # The asset is generated from the table in build-community-dictionary;
        # an edit of one without the other is caught here.
        self.assertEqual(community.render(community.build()), read(COMMUNITY_PATH))

    def test_community_provenance_is_editorial(self):
        data = json.loads(read(COMMUNITY_PATH))
        for entry in data["entries"]:
            self.assertEqual((entry["origin"], entry["status"], entry["source_url"]),
                             ("Parlavista editorial", "editorial_to_review", ""), entry["fr"])

    def test_core_abbreviations_render_as_the_engine_does(self):
        # Same abbreviations, same meaning as the chat normalizers and the
        # phrase table: a change on one side must be made on the other.
        data = json.loads(read(COMMUNITY_PATH))
        forms = {}
        for entry in data["entries"]:
            for form in [entry["fr"]] + entry["aliases_fr"]:
                forms.setdefault(form.lower(), entry)
        expected = {
            "pa": "AP", "pm": "MP", "po": "range", "ldv": "line of sight", "cac": "melee",
            "tacle": "lock", "fuite": "dodge", "retrait pm": "MP reduction",
            "exo pa": "AP exo", "over vita": "vitality overmage", "forgemagie": "smithmagic",
            "jet parfait": "clean roll", "puits pa": "AP sink", "havre-sac": "haven bag",
            "percepteur": "perceptor", "mule": "alt", "passeur": "carry",
            "trousseau de clefs": "keyring", "mp moi": "DM me", "prix ferme": "firm price",
            "tkt": "don't worry", "mdr": "lol", "dsl": "sorry", "slt": "hi", "kolizéum": "Kolossium",
        }
        for form, en in expected.items():
            self.assertIn(form, forms)
            self.assertEqual(forms[form]["en"], en, form)
        for short in ("pa", "pm", "po", "cac", "mp", "glace", "mule", "os"):
            self.assertTrue(forms[short]["context_sensitive"], short)


class ValidatorCatchesFaults(unittest.TestCase):
    """Each broken variant of a valid dataset must be reported."""

    def setUp(self):
        self.community = json.loads(read(COMMUNITY_PATH))
        self.official = json.loads(read(OFFICIAL_PATH))

    def reorder(self, entry, first, second):
        keys = list(entry.keys())
        i, j = keys.index(first), keys.index(second)
        keys[i], keys[j] = keys[j], keys[i]
        return {k: entry[k] for k in keys}

    def test_broken_community_variants(self):
        def set_member(member, value):
            def change(d):
                d["entries"][3][member] = value
            return change

        def duplicate_fr(d):
            d["entries"][5]["fr"] = d["entries"][4]["fr"].upper()

        def swap_members(d):
            d["entries"][0] = self.reorder(d["entries"][0], "note", "status")

        def drop_member(d):
            del d["entries"][1]["evidence"]

        def bad_conflict(d):
            d["alias_conflicts"][0]["candidate_translations"][0]["entries"] = ["no such entry"]

        def drop_top(d):
            del d["alias_conflicts"]

        cases = {
            "empty en": set_member("en", ""),
            "blank fr": set_member("fr", "  "),
            "unknown category": set_member("category", "Monster"),
            "aliases not a list": set_member("aliases_fr", "pa"),
            "too many aliases": set_member("aliases_fr", [str(n) for n in range(8)]),
            "non-boolean flag": set_member("context_sensitive", "true"),
            "unknown status": set_member("status", "draft"),
            "duplicate fr": duplicate_fr,
            "member order": swap_members,
            "missing member": drop_member,
            "conflict names unknown entry": bad_conflict,
            "missing alias_conflicts": drop_top,
        }
        for name, change in cases.items():
            with self.subTest(name):
                data = copy.deepcopy(self.community)
                change(data)
                self.assertNotEqual(validate.check_community(data), [])

    def test_broken_official_variants(self):
        def set_member(member, value):
            def change(d):
                d["entries"][7][member] = value
            return change

        def duplicate(d):
            d["entries"].append(copy.deepcopy(d["entries"][10]))

        def swap(d):
            d["entries"][2] = self.reorder(d["entries"][2], "fr", "en")

        def extra(d):
            d["entries"][2]["origin"] = "somewhere"

        def bad_date(d):
            d["updated_at"] = "yesterday"

        cases = {
            "empty fr": set_member("fr", ""),
            "unknown category": set_member("category", "boss"),
            "empty pt": set_member("pt", ""),
            "exact duplicate": duplicate,
            "member order": swap,
            "unexpected member": extra,
            "bad updated_at": bad_date,
        }
        for name, change in cases.items():
            with self.subTest(name):
                data = copy.deepcopy(self.official)
                change(data)
                self.assertNotEqual(validate.check_official(data), [])

    def test_repeated_member_name_and_bad_json(self):
        for text in ('{"meta": {}, "meta": {}}', '{"entries": [', '[]'):
            with self.subTest(text):
                data, problems = validate.parse(text)
                self.assertIsNone(data)
                self.assertNotEqual(problems, [])


EQUIPMENT_HEADER = "source\tid\tcategory\ttype\tfr\ten\tes\tpt\n"
MONSTER_HEADER = "kind\tid\tfr\ten\tes\n"
CHARACTERISTIC_HEADER = "key\tfr\ten\tes\tpt\n"
SPELL_HEADER = "kind\timage_id\tclass_en\tfr\ten\n"
CLUE_HEADER = "kind\tid\tfr\ten\tes\n"
ITEM_TYPE_HEADER = "kind\tfr\ten\tes\tpt\n"
NAME_HEADER = "kind\tid\tfr\ten\tes\tpt\n"
CURRENT_SPELL_HEADER = "kind\tid\tfr\ten\tes\tpt\tclass_en\n"
ADDITIONS_HEADER = "file\tid\tfr\ten\tes\tpt\tfr_if_missing\tsource\tmatch\n"

# Small word lists standing in for the Debian ones: lower-case lines are
# everyday words, capitalised lines (proper nouns) are not.
WORD_LISTS = {
    "french": ["chance", "portée", "vampire", "équilibriste", "rempart", "arbre", "glacé",
               "cape", "Astrub",
               # for the names of several words
               "au", "bout", "du", "rouleau", "faites", "une", "dernière", "prière", "la",
               "fonte", "des", "glaces", "l", "été", "guerrier", "de", "à", "potion", "soin",
               "offrande", "gardienne", "paix", "Moomoo", "dites", "le", "bois", "frêne",
               "pêche", "abondante"],
    "american-english": ["catnip", "hat", "Pumpkwin"],
    "spanish": ["sombrero"],
    "brazilian": ["chapéu"],
}


class ConverterFixture(unittest.TestCase):
    """Runs the converter on a small source folder written by the test."""

    def write_sources(self, folder, tables):
        headers = {
            encyclopedia.EQUIPMENT_FILE: EQUIPMENT_HEADER,
            encyclopedia.MONSTER_FILE: MONSTER_HEADER,
            encyclopedia.CHARACTERISTIC_FILE: CHARACTERISTIC_HEADER,
            encyclopedia.SPELL_FILE: SPELL_HEADER,
            encyclopedia.CLUE_FILE: CLUE_HEADER,
            encyclopedia.ITEM_TYPE_FILE: ITEM_TYPE_HEADER,
        }
        headers.update((name, NAME_HEADER) for name in encyclopedia.NAME_FILES)
        headers[encyclopedia.SPELL_CURRENT_FILE] = CURRENT_SPELL_HEADER
        headers[encyclopedia.ADDITIONS_FILE] = ADDITIONS_HEADER
        for name, header in headers.items():
            rows = tables.get(name, [])
            with open(os.path.join(folder, name), "w", encoding="utf-8") as handle:
                handle.write(header + "".join("\t".join(r) + "\n" for r in rows))

    def write_word_lists(self, folder, lists):
        for name, words in lists.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as handle:
                handle.write("".join(w + "\n" for w in words))

    def build(self, equipment, monsters, characteristics, spells=(), clues=(), item_types=(),
              word_lists=None, names=None):
        tables = dict(names or {})
        tables.update({
            encyclopedia.EQUIPMENT_FILE: equipment,
            encyclopedia.MONSTER_FILE: monsters,
            encyclopedia.CHARACTERISTIC_FILE: characteristics,
            encyclopedia.SPELL_FILE: spells,
            encyclopedia.CLUE_FILE: clues,
            encyclopedia.ITEM_TYPE_FILE: item_types,
        })
        with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as words:
            self.write_sources(folder, tables)
            self.write_word_lists(words, WORD_LISTS if word_lists is None else word_lists)
            return encyclopedia.build(folder, "2026-01-01T00:00:00.000Z", words)

    EQUIPMENT = [
        ("db", "1", "equipment", "Hat", "Citwouille", "Pumpkwin", "Calawaza", "Abóbowa"),
        ("db", "2", "equipment", "Sword", "Patte d'Ecaflip", "Ecaflip Paw", "Pata", "Pata"),
        ("db", "3", "equipment", "Sword", "Patte d'Ecaflip", "Ecaflip Paw", "Pata", "Pata"),
        ("db", "4", "equipment", "set", "Panoplie du Chalœil", "Catseye Set", "Set", "Conjunto"),
        ("db", "5", "breeding_and_mounts", "Pet", "Vampire", "Vampire", "Vampiro", "Vampiro"),
        ("db", "6", "equipment", "Trophy", "Rempart", "Barrier", "Murallón", "Muralha"),
        ("db", "7", "equipment", "Trophy", "Equilibriste", "Gymnast", "Equilibrista", "Equilibrista"),
    ]
    MONSTERS = [
        ("monster", "9", "Citwouille", "Pumpkwin", "Calawaza"),
        ("boss", "8", "Écumouth", "Dreggon Mouth", "Boca"),
        ("zone", "7", "Astrub", "Astrub", "Astrub"),
    ]
    CHARACTERISTICS = [
        ("AP", "PA", "AP", "PA", "PA"),
        ("CONDITIONS.AND", "et", "and", "y", "E"),
        ("CONDITIONS.OR", "ou", "or", "o", "Ou"),
        ("RANGE", "Portée", "Range", "Alcance", "Alcance "),
        ("CHANCE", "Chance", "Chance", "Suerte", "Sorte"),
    ]
    SPELLS = [
        ("spell", "1", "Feca", "Rempart", "Rampart"),
        ("spell", "2", "Rogue", "Arnaque", "Con"),
        ("spell", "3", "Ecaflip", "Chance", "Fortune"),
        ("spell", "4", "Ecaflip", "Bond du Félin", "Catnip"),
        ("spell", "5", "Ecaflip", "Bond du Félin", "Catnip"),
        ("spell", "6", "Foggernaut", "Bathyscaphe", "Bathyscaphe"),
    ]
    CLUES = [
        ("treasure_hunt_clue", "1", "Ancre dorée", "Golden Anchor", "Ancla dorada"),
        ("treasure_hunt_clue", "2", "Arbre glacé", "Frozen Tree", "Árbol helado"),
    ]
    ITEM_TYPES = [
        ("item_type", "Chapeau", "Hat", "Sombrero", "Chapéu"),
        ("item_type", "Lance", "Lance", "[!] Lance", "[!] Lance"),
        ("item_type", "Monture", "Mount", "Montura", "Montarias"),
        ("item_type", "Pierre d'âme", "Soul stone", "Piedra de alma", "Pedra de alma"),
        ("item_type", "Cape", "Cloak", "Capa", "Capa"),
    ]

    def tables(self):
        return dict(equipment=self.EQUIPMENT, monsters=self.MONSTERS,
                    characteristics=self.CHARACTERISTICS, spells=self.SPELLS,
                    clues=self.CLUES, item_types=self.ITEM_TYPES)

    def build_all(self, **changes):
        return self.build(**dict(self.tables(), **changes))



class EncyclopediaRules(ConverterFixture):
    """The converter's rules on a small source folder."""

    def test_rules(self):
        data = self.build(self.EQUIPMENT, self.MONSTERS, self.CHARACTERISTICS)
        entries = data["entries"]
        by_note = [(e["fr"], e["note"]) for e in entries]
        # Order of kinds: boss, monster, zone, characteristic, set, equipment, pet;
        # the monster Citwouille comes before the hat of the same name.
        self.assertEqual([fr for fr, _ in by_note], [
            "Écumouth", "Citwouille", "Astrub", "Chance", "PA", "Portée",
            "Panoplie du Chalœil", "Citwouille", "Patte d'Ecaflip", "Equilibriste", "Rempart",
            "Vampire"])
        frs = [e["fr"] for e in entries]
        self.assertNotIn("et", frs)  # condition labels are skipped
        self.assertEqual(frs.count("Patte d'Ecaflip"), 1)  # exact duplicate dropped
        self.assertEqual(data["meta"]["exact_duplicates_dropped"], 1)
        self.assertEqual(data["total_entries"], len(entries))
        self.assertEqual(data["updated_at"], "2026-01-01T00:00:00.000Z")

        entry = {(e["fr"], e["category"]): e for e in entries}
        monster = entry[("Citwouille", "monster")]
        self.assertNotIn("pt", monster)  # monsters have no Portuguese
        self.assertEqual(entry[("Citwouille", "equipment")]["pt"], "Abóbowa")
        self.assertEqual(entry[("Écumouth", "monster")]["aliases_fr"], ["ecumouth"])
        self.assertEqual(entry[("Panoplie du Chalœil", "equipment")]["aliases_fr"],
                         ["panoplie du chaloeil"])
        self.assertEqual(entry[("Astrub", "zones_and_locations")]["aliases_fr"], [])
        self.assertEqual(entry[("Portée", "characteristics")]["pt"], "Alcance")  # trimmed
        self.assertEqual(entry[("Écumouth", "monster")]["note"], "Boss de donjon (Dungeon Boss)")
        self.assertEqual(entry[("Vampire", "breeding_and_mounts")]["category"], "breeding_and_mounts")

    def test_spells_clues_and_item_types(self):
        data = self.build_all()
        entries = data["entries"]
        frs = [(e["fr"], e["category"]) for e in entries]
        # Characteristic "Chance" before the spell, the spell "Rempart" before
        # the trophy; spells, then clues, then item types, then item sets.
        self.assertLess(frs.index(("Chance", "characteristics")), frs.index(("Chance", "spells_and_classes")))
        self.assertLess(frs.index(("Rempart", "spells_and_classes")), frs.index(("Rempart", "equipment")))
        first_set = [e["note"] for e in entries].index("Panoplie (Item set)")
        self.assertEqual(frs[6:first_set], [
            ("Arnaque", "spells_and_classes"), ("Bathyscaphe", "spells_and_classes"),
            ("Bond du Félin", "spells_and_classes"), ("Chance", "spells_and_classes"),
            ("Rempart", "spells_and_classes"),
            ("Ancre dorée", "bounties_and_hunting"), ("Arbre glacé", "bounties_and_hunting"),
            ("Cape", "equipment"), ("Chapeau", "equipment"), ("Lance", "equipment"),
            ("Monture", "breeding_and_mounts"), ("Pierre d'âme", "bounties_and_hunting")])
        self.assertEqual(data["meta"]["spells_count"], 5)  # one exact duplicate dropped
        self.assertEqual(data["meta"]["treasure_hunt_clues_count"], 2)
        self.assertEqual(data["meta"]["item_types_count"], 5)

        entry = {(e["fr"], e["category"]): e for e in entries}
        spell = entry[("Arnaque", "spells_and_classes")]
        self.assertEqual(spell["note"], "Sort de classe : Roublard (Class spell: Rogue)")
        self.assertEqual(entry[("Bathyscaphe", "spells_and_classes")]["note"],
                         "Sort de classe : Steamer (Class spell: Foggernaut)")
        self.assertNotIn("es", spell)
        self.assertNotIn("pt", spell)
        clue = entry[("Ancre dorée", "bounties_and_hunting")]
        self.assertEqual((clue["es"], clue["note"], clue["aliases_fr"]),
                         ("Ancla dorada", "Indice de chasse au trésor (Treasure-hunt clue)",
                          ["ancre doree"]))
        self.assertNotIn("pt", clue)
        # A cell the source marks as untranslated is left out, not copied.
        lance = entry[("Lance", "equipment")]
        self.assertNotIn("es", lance)
        self.assertNotIn("pt", lance)
        self.assertEqual(data["meta"]["untranslated_cells_dropped"], ["es:Lance", "pt:Lance"])
        self.assertEqual(entry[("Chapeau", "equipment")]["pt"], "Chapéu")
        self.assertEqual(entry[("Monture", "breeding_and_mounts")]["note"], "Type d'objet (Item type)")
        self.assertIn(("Pierre d'âme", "bounties_and_hunting"), entry)

    def test_context_sensitive_names(self):
        data = self.build_all()
        sensitive = {(e["fr"], e["category"]): e["context_sensitive"] for e in data["entries"]}
        cases = [
            # (fr, category, expected, why)
            ("PA", "characteristics", True, "at most four characters"),
            ("Portée", "characteristics", True, "French everyday word"),
            ("Chance", "spells_and_classes", True, "French everyday word"),
            ("Rempart", "equipment", True, "French everyday word"),
            ("Vampire", "breeding_and_mounts", True, "French everyday word"),
            ("Equilibriste", "equipment", True, "accent-free spelling of a listed word"),
            ("Bond du Félin", "spells_and_classes", True, "English name is an everyday word"),
            ("Chapeau", "equipment", True, "Spanish and Portuguese names are listed words"),
            ("Cape", "equipment", True, "four characters and a listed word"),
            ("Arbre glacé", "bounties_and_hunting", False, "both words listed, but two words"),
            ("Astrub", "zones_and_locations", False, "capitalised list entries are proper nouns"),
            ("Citwouille", "equipment", False, "English name listed only capitalised"),
            ("Écumouth", "monster", False, "in no list"),
            ("Arnaque", "spells_and_classes", False, "in no list"),
            ("Panoplie du Chalœil", "equipment", False, "several words"),
        ]
        for fr, category, expected, why in cases:
            with self.subTest(fr=fr, why=why):
                self.assertEqual(sensitive[(fr, category)], expected)
        self.assertEqual(data["meta"]["context_sensitive_count"], sum(sensitive.values()))

    def test_output_does_not_depend_on_row_order(self):
        forward = self.build_all()
        backward = self.build_all(**{name: rows[::-1] for name, rows in self.tables().items()})
        self.assertEqual(encyclopedia.render(forward), encyclopedia.render(backward))

    def test_source_errors_are_refused(self):
        cases = {
            "unknown equipment kind": dict(equipment=self.EQUIPMENT + [
                ("db", "6", "equipment", "Gloves", "Gant", "Glove", "Guante", "Luva")]),
            "unknown spell class": dict(spells=self.SPELLS + [
                ("spell", "9", "Gardener", "Bouture", "Cutting")]),
            "untranslated English": dict(item_types=self.ITEM_TYPES + [
                ("item_type", "Gant", "[!] Gant", "Guante", "Luva")]),
        }
        for name, change in cases.items():
            with self.subTest(name):
                with self.assertRaises(SystemExit):
                    self.build_all(**change)

    def test_missing_word_list_is_an_error(self):
        lists = {k: v for k, v in WORD_LISTS.items() if k != "spanish"}
        with self.assertRaises(SystemExit) as raised:
            self.build(self.EQUIPMENT, self.MONSTERS, self.CHARACTERISTICS, word_lists=lists)
        self.assertIn("wspanish", str(raised.exception))

    def test_class_names_come_from_the_built_in_table(self):
        names = encyclopedia.read_class_names()
        self.assertEqual(len(names), 19)
        self.assertEqual((names["Rogue"], names["Masqueraider"], names["Feca"], names["Cra"]),
                         ("Roublard", "Zobal", "Féca", "Crâ"))

    def test_missing_source_folder_is_an_error(self):
        result = subprocess.run(
            [sys.executable, os.path.join(TOOLS_DIR, "build-encyclopedia"),
             "--sources", "/nonexistent/lexicon-sources", "--output", "-"],
            capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("source folder not found", result.stderr)


class NameFileRules(ConverterFixture):
    """Dungeons, items, quests, achievements, titles and their characters."""

    NAMES = {
        encyclopedia.DUNGEON_FILE: [
            ("dungeon", "sylargh", "Transporteur de Sylargh", "Sylargh's Carrier", "", ""),
            ("dungeon", "astrub", "Astrub", "Astrub Dungeon", "", ""),
        ],
        encyclopedia.RESOURCE_FILE: [
            ("resource", "303", "Bois de Frêne", "Ash Wood", "", ""),
            ("resource", "304", "Émeraude", "Emerald", "", ""),
            ("resource", "305", "", "Orphan Wool", "", ""),
            ("resource", "306", "Laine orpheline", "", "", ""),
        ],
        encyclopedia.CONSUMABLE_FILE: [
            ("consumable", "283", "Potion de Soin", "Health Flask", "", ""),
            ("consumable", "284", "Rire", "Emote Scroll: Laugh", "", ""),
            ("consumable", "285", "Parchemin d'attitude Rire", "Emote Scroll: Laugh", "", ""),
        ],
        encyclopedia.OFFERING_FILE: [
            ("almanax_offering", "q1", "Bois de Frêne", "Ash Timber", "", ""),
            ("almanax_offering", "q2", "Citwouille", "Pumpkwin", "", ""),
            ("almanax_offering", "q3", "Pain de Moomoo", "Moomoo Bread", "", ""),
        ],
        encyclopedia.DUNGEON_MONSTER_FILE: [
            ("monster", "1", "Émeraude", "Emeralda", "", ""),
            ("monster", "2", "Sylargh", "Sylargh", "", ""),
        ],
        encyclopedia.OFFERING_NPC_FILE: [
            ("npc_almanax_saint", "q1", "Moomoo", "Moomoo", "", ""),
        ],
        encyclopedia.QUEST_FILE: [
            ("quest", "1", "Au bout du rouleau", "A Rolling Pin Gathers No Moss", "", ""),
            ("quest", "2", "La fonte des glaces", "The Ice Foundry", "", ""),
            ("quest", "3", "Offrande à Moomoo", "Offering for Moomoo", "", ""),
            ("quest", "4", "Dites-le", "Say It", "", ""),
        ],
        encyclopedia.ACHIEVEMENT_FILE: [
            ("achievement", "1", "Faites une dernière prière", "Say Your Prayers", "", ""),
            ("achievement", "2", "Transporteur de Sylargh", "Sylargh's Carrier", "Transportador", ""),
            ("achievement", "3", "Chambre des maléfices", "", "Cámara de los Maleficios", ""),
        ],
        encyclopedia.TITLE_FILE: [
            ("title", "1", "Guerrier de l'été 647", "Warrior of Summer 647", "Guerrero", "Guerreiro"),
            ("title", "2", "Gardienne de la paix", "Keeper of the Peace", "", ""),
            ("title", "3", "Vampyre Moomoo", "Moomoo Vampyre", "Vampyro", "Vampyro"),
            ("title_female", "3_f", "Vampyre Moomoo", "Moomoo Vampyre", "Vampyro", "Vampyra"),
            ("title", "4", "Chevalier de Moomoo", "Moomoo Knight", "Caballero", "Cavaleiro"),
            ("title_female", "4_f", "Chevalière de Moomoo", "Moomoo Knight", "Amazona", "Amazona"),
            ("title", "5", "...", "[!] ...", "", ""),
        ],
    }

    def build_names(self, names=None):
        return self.build(self.EQUIPMENT, self.MONSTERS, self.CHARACTERISTICS,
                          names=self.NAMES if names is None else names)

    def test_kinds_land_in_their_categories(self):
        data = self.build_names()
        entries = {(e["fr"], e["note"]): e for e in data["entries"]}
        cases = [
            # (fr, note, category, en)
            ("Transporteur de Sylargh", "Donjon (Dungeon)", "dungeons_and_social", "Sylargh's Carrier"),
            ("Sylargh", "Monstre de donjon (Dungeon monster)", "monster", "Sylargh"),
            ("Bois de Frêne", "Ressource (Resource)", "trade_and_craft", "Ash Wood"),
            ("Potion de Soin", "Consommable (Consumable)", "trade_and_craft", "Health Flask"),
            ("Pain de Moomoo", "Offrande de l'Almanax (Almanax offering)", "trade_and_craft", "Moomoo Bread"),
            ("Moomoo", "PNJ des offrandes de l'Almanax (Almanax offering NPC)", "quests", "Moomoo"),
            ("Offrande à Moomoo", "Quête (Quest)", "quests", "Offering for Moomoo"),
            ("Transporteur de Sylargh", "Succès (Achievement)", "quests", "Sylargh's Carrier"),
            ("Guerrier de l'été 647", "Titre (Title)", "quests", "Warrior of Summer 647"),
            ("Chevalière de Moomoo", "Titre au féminin (Title, female form)", "quests", "Moomoo Knight"),
        ]
        for fr, note, category, en in cases:
            with self.subTest(fr=fr, note=note):
                self.assertIn((fr, note), entries)
                self.assertEqual((entries[(fr, note)]["category"], entries[(fr, note)]["en"]), (category, en))
        # Spanish and Portuguese travel where the source has them, and only there.
        title = entries[("Guerrier de l'été 647", "Titre (Title)")]
        self.assertEqual((title["es"], title["pt"]), ("Guerrero", "Guerreiro"))
        self.assertEqual(entries[("Transporteur de Sylargh", "Succès (Achievement)")]["es"], "Transportador")
        self.assertNotIn("pt", entries[("Transporteur de Sylargh", "Succès (Achievement)")])
        self.assertNotIn("es", entries[("Bois de Frêne", "Ressource (Resource)")])

    def test_rows_left_out(self):
        data = self.build_names()
        frs = [e["fr"] for e in data["entries"]]
        meta = data["meta"]
        # Rows without English (or French) are dropped and counted per file.
        self.assertNotIn("Chambre des maléfices", frs)
        self.assertNotIn("Laine orpheline", frs)
        self.assertNotIn("...", frs)
        self.assertEqual(meta["rows_without_french_or_english_dropped"], {
            encyclopedia.RESOURCE_FILE: 2, encyclopedia.ACHIEVEMENT_FILE: 1,
            encyclopedia.TITLE_FILE: 1})
        # An offering that is already an item keeps the item's one entry, with
        # the item's English; an offering of no other kind stays.
        self.assertEqual([(e["en"], e["category"]) for e in data["entries"] if e["fr"] == "Bois de Frêne"],
                         [("Ash Wood", "trade_and_craft")])
        self.assertEqual(frs.count("Citwouille"), 2)  # the monster and the hat, no third
        # A female title spelled as the male one adds nothing; one spelled
        # otherwise is an entry of its own.
        self.assertEqual(frs.count("Vampyre Moomoo"), 1)
        self.assertIn("Chevalière de Moomoo", frs)
        # The emote named as the scroll is not the scroll's name.
        self.assertNotIn("Rire", frs)
        self.assertIn("Parchemin d'attitude Rire", frs)
        self.assertEqual(meta["rows_left_out"], {
            "offering_listed_as_item": 2, "female_title_as_male": 1, "emote_scroll": 1,
            "monster_already_listed": 0, "ordinary_phrase": 4})

    def test_names_made_of_everyday_words(self):
        frs = {e["fr"] for e in self.build_names()["entries"]}
        cases = [
            # (fr, kept, why)
            ("Au bout du rouleau", False, "quest of everyday words"),
            ("La fonte des glaces", False, "quest of everyday words"),
            ("Faites une dernière prière", False, "achievement of everyday words"),
            ("Gardienne de la paix", False, "title of everyday words"),
            ("Offrande à Moomoo", True, "a name listed only capitalised is not an everyday word"),
            ("Guerrier de l'été 647", True, "a number is not a word of the list"),
            ("Dites-le", True, "one word: the context-sensitive rule applies instead"),
            ("Transporteur de Sylargh", True, "a game word"),
            ("Potion de Soin", True, "items are not checked: their names are what players trade"),
            ("Bois de Frêne", True, "items are not checked"),
        ]
        for fr, kept, why in cases:
            with self.subTest(fr=fr, why=why):
                self.assertEqual(fr in frs, kept)

    def test_single_words_follow_the_context_rule(self):
        entries = {(e["fr"], e["category"]): e for e in self.build_names()["entries"]}
        cases = [
            ("Émeraude", "trade_and_craft", False, "in no list of the test"),
            ("Moomoo", "quests", False, "capitalised list entries are proper nouns"),
            ("Dites-le", "quests", False, "not listed as one word"),
        ]
        for fr, category, sensitive, why in cases:
            with self.subTest(fr=fr, why=why):
                self.assertEqual(entries[(fr, category)]["context_sensitive"], sensitive)

    def test_new_kinds_come_after_the_others(self):
        # A name already in the lexicon keeps its sense: the zone "Astrub"
        # comes before the dungeon of the same French name, a dungeon before
        # the achievement named after it, a resource before the dungeon
        # monster of the same name.
        entries = self.build_names()["entries"]
        order = [(e["fr"], e["category"]) for e in entries]
        self.assertLess(order.index(("Astrub", "zones_and_locations")),
                        order.index(("Astrub", "dungeons_and_social")))
        self.assertLess(order.index(("Transporteur de Sylargh", "dungeons_and_social")),
                        order.index(("Transporteur de Sylargh", "quests")))
        self.assertLess(order.index(("Émeraude", "trade_and_craft")), order.index(("Émeraude", "monster")))
        last_old = max(i for i, e in enumerate(entries) if e["note"] == "Familier (Pet)")
        self.assertEqual(entries[last_old + 1]["note"], "Donjon (Dungeon)")

    def test_unknown_kind_in_a_name_file_is_refused(self):
        names = dict(self.NAMES)
        names[encyclopedia.QUEST_FILE] = [("quest_line", "1", "Suite", "Sequel", "", "")]
        with self.assertRaises(SystemExit):
            self.build_names(names)


class CurrentGameRules(ConverterFixture):
    """The current game's files, the bestiary, the category and bonus names and
    the Spanish and Portuguese additions."""

    EQUIPMENT = ConverterFixture.EQUIPMENT + [
        ("dofuslab/mounts", "33003", "breeding_and_mounts", "Mount", "Dragodinde Ebène",
         "Ebony Dragoturkey", "Dragopavo ébano", "Dragoperu Ébano"),
        ("dofuslab/items", "45", "equipment", "Hat", "Chapeau Pointu", "Pointed Hat", "Sombrero", "Chapéu"),
    ]
    NAMES = {
        encyclopedia.CONSUMABLE_FILE: [
            ("consumable", "283", "Potion de Soin", "Health Flask", "", ""),
            ("consumable", "548", "Potion de Rapel", "Recall Potion", "", ""),
            ("consumable", "7047", "", "Pandapils", "", ""),
        ],
        encyclopedia.DUNGEON_MONSTER_FILE: [
            ("monster", "2", "Sylargh", "Sylargh", "", ""),
        ],
        encyclopedia.CONSUMABLE_CURRENT_FILE: [
            ("consumable", "548", "Potion de Rappel", "Recall Potion", "Poción de Llamada", "Poção de Chamada"),
            ("consumable", "6666", "Pain d'Incarnam", "Incarnam Bread", "Pan de Incarnam", "Pão de Incarnam"),
        ],
        encyclopedia.MOUNT_CURRENT_FILE: [
            ("mount", "33003", "Dragodinde Ébène", "Ebony Dragoturkey", "", ""),
        ],
        # Same number as the hat, but a set: ids of sets join older sets only.
        encyclopedia.SET_CURRENT_FILE: [
            ("set", "45", "Panoplie d'apparat du Champion", "Champion Ceremonial Set", "Set", "Conjunto"),
        ],
        encyclopedia.SPELL_CURRENT_FILE: [
            ("spell", "1", "Bond du Félin", "Feline Leap", "Salto felino", "Salto felino", "Ecaflip"),
            ("spell", "2", "Maîtrise des Invocations", "Summons Skill", "Dominio", "Domínio", "common"),
        ],
        encyclopedia.CLASS_FILE: [("breed", "sacrier", "Sacrieur", "Sacrier", "Sacrógrito", "Sacrier")],
        encyclopedia.CONSUMABLE_TYPE_FILE: [
            ("item_type", "", "Boisson", "Drink", "Bebida", "Bebida"),
            ("mount_family", "", "Dragodinde", "Dragoturkey", "Dragopavo", "Dragoperu"),
        ],
        encyclopedia.BESTIARY_FILE: [
            ("monster", "9", "Citwouille", "Pumpkwin", "", ""),
            ("monster", "31", "Larve Bleue", "Blue Larva", "", ""),
            ("archmonster", "32", "Larvaloo l'Ancien", "", "", ""),
        ],
        encyclopedia.CATEGORY_BONUS_FILE: [
            ("almanax_bonus", "q1", "Pêche abondante", "Plenty of fish", "", ""),
            ("quest_category", "qC1", "Frigost", "Frigost", "", ""),
        ],
        encyclopedia.ADDITIONS_FILE: [
            (encyclopedia.CONSUMABLE_FILE, "283", "Potion de Soin", "Health Flask", "Frasco de cuidados",
             "Poção de cura", "", "dofus-forge", "id+fr"),
            (encyclopedia.CONSUMABLE_FILE, "7047", "", "Pandapils", "Pandapils", "Pandapils", "Pandapils",
             "dofus-forge", "id+en"),
            (encyclopedia.DUNGEON_MONSTER_FILE, "2", "Sylargh", "Sylargh", "", "Sylarga", "", "dofus-forge",
             "fr+en (homonym item/spell name)"),
            (encyclopedia.SPELL_FILE, "4", "Bond du Félin", "Catnip", "Salto", "Salto", "", "dofus-forge",
             "fr+en"),
            (encyclopedia.SPELL_FILE, "5", "Bond du Félin", "Catnip", "Salto", "Salto", "", "dofus-forge",
             "fr+en"),
        ],
    }

    def build_current(self):
        return self.build(self.EQUIPMENT, self.MONSTERS, self.CHARACTERISTICS, spells=self.SPELLS,
                          names=self.NAMES)

    def test_current_names_replace_older_ones_of_the_same_id(self):
        data = self.build_current()
        by_fr = {}
        for e in data["entries"]:
            by_fr.setdefault(e["fr"], []).append(e)
        cases = [
            # (fr, en, es, aliases_fr, why)
            ("Potion de Rappel", "Recall Potion", "Poción de Llamada", ["potion de rapel"],
             "renamed: the older spelling stays typed"),
            ("Dragodinde Ébène", "Ebony Dragoturkey", "Dragopavo ébano",
             ["dragodinde ebene", "dragodinde ebène"], "an accent added; the older Spanish kept"),
            ("Pain d'Incarnam", "Incarnam Bread", "Pan de Incarnam", [],
             "no older row: an entry of its own"),
        ]
        for fr, en, es, aliases, why in cases:
            with self.subTest(fr=fr, why=why):
                self.assertEqual(len(by_fr[fr]), 1)
                entry = by_fr[fr][0]
                self.assertEqual((entry["en"], entry["es"], entry["aliases_fr"]), (en, es, aliases))
        self.assertNotIn("Potion de Rapel", by_fr)
        self.assertNotIn("Dragodinde Ebène", by_fr)
        self.assertEqual(by_fr["Potion de Rappel"][0]["category"], "trade_and_craft")
        self.assertEqual(by_fr["Dragodinde Ébène"][0]["category"], "breeding_and_mounts")
        # An id of another kind of row joins nothing.
        self.assertEqual(by_fr["Chapeau Pointu"][0]["category"], "equipment")
        self.assertIn("Panoplie d'apparat du Champion", by_fr)
        self.assertEqual(data["meta"]["entries_renamed_to_current_names"], 2)

    def test_current_spells_classes_and_types(self):
        data = self.build_current()
        entries = [(e["fr"], e["en"], e["category"], e["note"]) for e in data["entries"]]
        # Under one French name the current spell comes first; the older one stays behind it.
        leaps = [e for e in entries if e[0] == "Bond du Félin"]
        self.assertEqual([e[1] for e in leaps], ["Feline Leap", "Catnip"])
        self.assertEqual(leaps[0][3], "Sort de classe : Ecaflip (Class spell: Ecaflip)")
        self.assertIn(("Maîtrise des Invocations", "Summons Skill", "spells_and_classes",
                       "Sort commun (Common spell)"), entries)
        self.assertIn(("Sacrieur", "Sacrier", "builds_and_classes", "Classe (Class)"), entries)
        self.assertIn(("Boisson", "Drink", "trade_and_craft", "Type de consommable (Consumable type)"), entries)
        self.assertIn(("Dragodinde", "Dragoturkey", "breeding_and_mounts",
                       "Famille de montures (Mount family)"), entries)

    def test_bestiary_categories_and_additions(self):
        data = self.build_current()
        frs = [(e["fr"], e["category"]) for e in data["entries"]]
        entry = {(e["fr"], e["note"]): e for e in data["entries"]}
        meta = data["meta"]
        # The bestiary adds the monsters not listed yet, with English only.
        self.assertIn(("Larve Bleue", "monster"), frs)
        self.assertEqual(frs.count(("Citwouille", "monster")), 1)
        self.assertNotIn("Larvaloo l'Ancien", [fr for fr, _ in frs])
        self.assertEqual(meta["rows_left_out"]["monster_already_listed"], 1)
        self.assertEqual(meta["rows_without_french_or_english_dropped"][encyclopedia.BESTIARY_FILE], 1)
        # Category and bonus names of everyday words are left out like quest names.
        self.assertNotIn("Pêche abondante", [fr for fr, _ in frs])
        self.assertIn(("Frigost", "quests"), frs)
        # Spanish and Portuguese come from the additions; a guessed one does not.
        soin = entry[("Potion de Soin", "Consommable (Consumable)")]
        self.assertEqual((soin["es"], soin["pt"]), ("Frasco de cuidados", "Poção de cura"))
        self.assertNotIn("pt", entry[("Sylargh", "Monstre de donjon (Dungeon monster)")])
        self.assertEqual(meta["guessed_additions_left_out"], 1)
        # A French name the older file lacked, given by the additions.
        self.assertIn(("Pandapils", "trade_and_craft"), frs)
        catnip = [e for e in data["entries"] if e["en"] == "Catnip"][0]
        self.assertEqual((catnip["es"], catnip["pt"]), ("Salto", "Salto"))

    def test_current_rows_do_not_depend_on_row_order(self):
        forward = self.build_current()
        names = {name: rows[::-1] for name, rows in self.NAMES.items()}
        backward = self.build(self.EQUIPMENT[::-1], self.MONSTERS, self.CHARACTERISTICS,
                              spells=self.SPELLS[::-1], names=names)
        self.assertEqual(encyclopedia.render(forward), encyclopedia.render(backward))


class CommunityTableRules(unittest.TestCase):
    def test_table_errors_are_reported(self):
        cases = {
            "unknown category": "@ monsters community x\nfoo | bar |  | note\n",
            "missing field": "@ chat community x\nfoo | bar | note\n",
            "duplicate fr": "@ chat community x\nfoo | a |  | n\nFOO | b |  | n\n",
            "row before header": "foo | bar |  | note\n",
        }
        for name, table in cases.items():
            with self.subTest(name):
                with self.assertRaises(community.TableError):
                    community.parse_table(table)

    def test_conflicts_list_forms_with_different_renderings(self):
        entries = community.parse_table(
            "@ chat community x\n"
            "~coucou | hi | cc;kikou | n\n"
            "coup critique | critical hit | cc;crit | n\n"
            "salut | hi | kikou | n\n")
        conflicts = community.alias_conflicts(entries)
        self.assertEqual([c["surface_form"] for c in conflicts], ["cc"])  # kikou: same rendering
        self.assertEqual(conflicts[0]["candidate_translations"],
                         [{"en": "hi", "entries": ["coucou"]},
                          {"en": "critical hit", "entries": ["coup critique"]}])
        self.assertTrue(entries[0]["context_sensitive"])
        self.assertEqual(entries[0]["fr"], "coucou")


if __name__ == "__main__":
    unittest.main()
