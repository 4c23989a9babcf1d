// The player's settings: one JSON file in the user's configuration folder.
//
// Nothing is written until the player changes a setting, so a player who
// never opens the settings leaves no file behind. Saving writes a temporary
// file beside the settings file and renames it over, so a crash never leaves
// half a file. A file that cannot be read or does not hold valid settings is
// never overwritten: it is renamed aside (or, where even that fails, left
// alone and saving is refused), one warning line tells where it went, and the
// defaults are used.
#pragma once

#include <simdjson.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista::host {

// The window's place and inner size in logical pixels.
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

// One line of the recent translations.
struct RecentTranslation {
  std::string input;
  std::string output;
  std::string source;  // "auto" or a language code
  std::string target;  // a language code
  bool operator==(const RecentTranslation&) const = default;
};

// What the translator kept from the last run (only while remembering is on).
struct RememberedPanel {
  std::string source = "auto";
  std::string target = "fr";
  bool autoCopy = true;
  bool lexiconMode = true;
  std::vector<RecentTranslation> recent;  // newest first
  bool operator==(const RememberedPanel&) const = default;
};

inline constexpr int kMinTextSize = 80;
inline constexpr int kMaxTextSize = 160;
inline constexpr int kMinOpacity = 30;
inline constexpr int kMaxOpacity = 100;
inline constexpr std::size_t kMaxRecentTranslations = 20;

struct Settings {
  // Remember the languages, the toggles, the recent translations and the
  // window's place and size across runs.
  bool remember = false;
  // "follow" (the interface follows the language choices) or a language code.
  std::string interfaceLanguage = "follow";
  // Alt+Shift+T translates what the player copied.
  bool clipboardHotkey = true;
  int textSize = 100;  // percent
  int opacity = 100;   // percent
  // The machine-translation endpoint's base address; empty: the default one.
  std::string mtEndpoint;
  std::optional<RememberedPanel> panel;
  std::optional<WindowGeometry> window;
  // Members this version does not know (a later version's), kept as written.
  std::map<std::string, std::string> unknown;

  bool operator==(const Settings&) const = default;
};

// Reads settings from a JSON object. Members that are absent take their
// defaults; a member of the wrong type or out of range throws HostError
// (Settings) naming it.
Settings parseSettings(std::string_view json);

// The settings as the JSON object of the file (and of the bridge's answers).
std::string settingsJson(const Settings& settings);

// Applies the members of `changes` (a JSON object holding some of the
// settings' members) to a copy of `settings`, checked as parseSettings checks
// them. Turning `remember` off forgets the panel and the window. Throws
// HostError (BadParameters) for an unknown member or a bad value.
Settings withChanges(const Settings& settings, simdjson::dom::element changes);

class SettingsStore {
 public:
  // The settings file `file`; nothing is read until load().
  explicit SettingsStore(std::filesystem::path file);

  // Reads the file. A missing file gives the defaults. A file that cannot be
  // read or is malformed is renamed aside ("settings.json.unreadable-<time>"
  // or ".malformed-<time>") and the defaults are used; warning() then holds
  // one line saying so. When it cannot even be renamed, it stays as it is and
  // save() refuses to overwrite it.
  const Settings& load();

  const Settings& settings() const { return settings_; }
  // The warning of the last load, or empty.
  const std::string& warning() const { return warning_; }
  const std::filesystem::path& file() const { return file_; }

  // Makes the settings current and writes them (creating the folder).
  // Throws HostError (Settings) when the file cannot be written: the settings
  // are then current for this run only.
  void save(const Settings& settings);

 private:
  std::filesystem::path file_;
  Settings settings_;
  std::string warning_;
  bool keepOut_ = false;  // a file we could neither read nor move aside
};

}  // namespace parlavista::host
