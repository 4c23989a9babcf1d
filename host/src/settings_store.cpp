/*
 * Reads, checks, changes and writes the settings file. File text and change requests both pass
 * through `Reader`, which throws on a bad value, with the error code telling the two apart.
 * `SettingsStore::load` falls back to defaults when the file is unusable and moves that file
 * aside; if it cannot be moved, `keepOut_` blocks later writes until another load. `save` writes a
 * temporary file, flushes it to disk and renames it over the old one, so an interrupted save does
 * not leave a half-written settings file.
 */
#include "settings_store.h"

#include "host_error.h"

#include "parlavista/json.h"
#include "parlavista/mt_client.h"
#include "parlavista/utf8_path.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#elif defined(_WIN32)
#include <io.h>
#endif

namespace parlavista::host {

namespace {

using simdjson::dom::element;

// Because this does not return, the readers can use their value right after the check without an
// else branch.
[[noreturn]] void refuse(HostErrorCode code, std::string_view member, std::string_view what) {
  throw HostError(code, "\"" + std::string(member) + "\" " + std::string(what));
}

bool isLanguage(std::string_view code) { return code == "fr" || code == "en" || code == "es" || code == "pt"; }
bool isSource(std::string_view code) { return code == "auto" || isLanguage(code); }

// Typed readers of one member; `code` is the error a bad value throws.
struct Reader {
  HostErrorCode code;

  bool boolean(element value, std::string_view name) const {
    bool flag = false;
    // The type has to match exactly: 1 or "true" is refused, not converted.
    if (value.get(flag) != simdjson::SUCCESS) refuse(code, name, "must be true or false");
    return flag;
  }
  std::string string(element value, std::string_view name) const {
    std::string_view text;
    if (value.get(text) != simdjson::SUCCESS) refuse(code, name, "must be a string");
    return std::string(text);
  }
  int integer(element value, std::string_view name, int lo, int hi) const {
    std::int64_t number = 0;
    double real = 0;
    // A number written with a fraction or exponent is not an integer to simdjson, so it is read
    // again as a double and accepted if truncation leaves it unchanged: 80.0 gives 80, while 80.5
    // is refused.
    if (value.get(number) != simdjson::SUCCESS) {
      if (value.get(real) != simdjson::SUCCESS || real != static_cast<double>(static_cast<std::int64_t>(real)))
        refuse(code, name, "must be a whole number");
      number = static_cast<std::int64_t>(real);
    }
    // Checked while still 64 bits wide, so a large number is refused here instead of being cut
    // down by the cast to int.
    if (number < lo || number > hi)
      refuse(code, name, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<int>(number);
  }
  simdjson::dom::object object(element value, std::string_view name) const {
    simdjson::dom::object members;
    if (value.get(members) != simdjson::SUCCESS) refuse(code, name, "must be an object");
    return members;
  }

  WindowGeometry window(element value) const {
    WindowGeometry geometry;
    // The geometry's fields cannot show whether they were given, so these flags do. A window with
    // a missing member is refused as a whole, not filled in with defaults; a repeated member takes
    // its last value.
    bool seen[4] = {};
    for (auto [key, member] : object(value, "window")) {
      const std::string name = "window." + std::string(key);
      // Positions may be negative on a desktop whose monitors lie left of or
      // above the primary one.
      if (key == "x") geometry.x = integer(member, name, -100000, 100000), seen[0] = true;
      else if (key == "y") geometry.y = integer(member, name, -100000, 100000), seen[1] = true;
      else if (key == "width") geometry.width = integer(member, name, 1, 100000), seen[2] = true;
      else if (key == "height") geometry.height = integer(member, name, 1, 100000), seen[3] = true;
      else refuse(code, name, "is not a window member");
    }
    if (!(seen[0] && seen[1] && seen[2] && seen[3])) refuse(code, "window", "needs x, y, width and height");
    return geometry;
  }

  RecentTranslation recentLine(element value, std::string_view name) const {
    RecentTranslation line;
    bool seen[4] = {};
    for (auto [key, member] : object(value, name)) {
      const std::string memberName = std::string(name) + "." + std::string(key);
      if (key == "input") line.input = string(member, memberName), seen[0] = true;
      else if (key == "output") line.output = string(member, memberName), seen[1] = true;
      else if (key == "source") line.source = string(member, memberName), seen[2] = true;
      else if (key == "target") line.target = string(member, memberName), seen[3] = true;
      else refuse(code, memberName, "is not a member of a recent translation");
    }
    if (!(seen[0] && seen[1] && seen[2] && seen[3])) refuse(code, name, "needs input, output, source and target");
    // The languages are checked after the loop, once the four members are known to be present, so
    // a missing one is reported as missing and not as a wrong language.
    if (!isSource(line.source)) refuse(code, std::string(name) + ".source", "must be auto, fr, en, es or pt");
    if (!isLanguage(line.target)) refuse(code, std::string(name) + ".target", "must be fr, en, es or pt");
    return line;
  }

  // Unlike a window or a recent line, a panel may be partial: a member that is absent keeps the
  // default of `RememberedPanel`. An unknown member is still refused.
  RememberedPanel panel(element value) const {
    RememberedPanel panel;
    for (auto [key, member] : object(value, "panel")) {
      const std::string name = "panel." + std::string(key);
      if (key == "source") {
        panel.source = string(member, name);
        if (!isSource(panel.source)) refuse(code, name, "must be auto, fr, en, es or pt");
      } else if (key == "target") {
        panel.target = string(member, name);
        if (!isLanguage(panel.target)) refuse(code, name, "must be fr, en, es or pt");
      } else if (key == "autoCopy") {
        panel.autoCopy = boolean(member, name);
      } else if (key == "lexiconMode") {
        panel.lexiconMode = boolean(member, name);
      } else if (key == "recent") {
        simdjson::dom::array lines;
        if (member.get(lines) != simdjson::SUCCESS) refuse(code, name, "must be a list");
        // Too long a list is refused, not shortened, and this happens before any line is read.
        if (lines.size() > kMaxRecentTranslations)
          refuse(code, name, "holds more than " + std::to_string(kMaxRecentTranslations) + " lines");
        for (element line : lines)
          panel.recent.push_back(recentLine(line, name + "[" + std::to_string(panel.recent.size()) + "]"));
      } else {
        refuse(code, name, "is not a panel member");
      }
    }
    // The translator's invariant: a chosen source differs from the target.
    if (panel.source == panel.target) refuse(code, "panel", "has the same source and target");
    return panel;
  }

  // Applies one member; gives false for a member this version does not know.
  bool apply(Settings& settings, std::string_view key, element value) const {
    // Bad values throw, while an unknown key is only reported. That leaves the choice to the
    // caller: `parseSettings` keeps such a member, `withChanges` refuses it.
    const std::string name(key);
    if (key == "remember") {
      settings.remember = boolean(value, name);
    } else if (key == "interfaceLanguage") {
      settings.interfaceLanguage = string(value, name);
      if (settings.interfaceLanguage != "follow" && !isLanguage(settings.interfaceLanguage))
        refuse(code, name, "must be follow, fr, en, es or pt");
    } else if (key == "clipboardHotkey") {
      settings.clipboardHotkey = boolean(value, name);
    } else if (key == "textSize") {
      settings.textSize = integer(value, name, kMinTextSize, kMaxTextSize);
    } else if (key == "opacity") {
      settings.opacity = integer(value, name, kMinOpacity, kMaxOpacity);
    } else if (key == "mtEndpoint") {
      settings.mtEndpoint = string(value, name);
      // An empty endpoint is accepted without a check; any other text has to pass
      // `mtEndpointProblem`, whose answer becomes part of the error.
      if (!settings.mtEndpoint.empty())
        if (auto problem = mtEndpointProblem(settings.mtEndpoint)) refuse(code, name, "is refused: " + *problem);
    } else if (key == "panel") {
      // A null clears the remembered panel, so a change request can forget it without turning
      // `remember` off. The window below works the same way.
      settings.panel = value.is_null() ? std::nullopt : std::optional(panel(value));
    } else if (key == "window") {
      settings.window = value.is_null() ? std::nullopt : std::optional(window(value));
    } else {
      return false;
    }
    return true;
  }
};

void writeRecent(JsonWriter& w, const RecentTranslation& line) {
  w.beginObject()
      .key("input")
      .value(line.input)
      .key("output")
      .value(line.output)
      .key("source")
      .value(line.source)
      .key("target")
      .value(line.target)
      .endObject();
}

std::string timeStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
#if defined(_WIN32)
  // The two platforms take these arguments in opposite order. Both give UTC, so the stamp does not
  // depend on the local time zone.
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Where a bad file is moved: beside it, named by what was wrong and when.
std::filesystem::path asideName(const std::filesystem::path& file, std::string_view why) {
  // `+=` on a path appends plain text with no separator, so settings.json becomes
  // settings.json.malformed-<stamp> in the same folder.
  std::filesystem::path base = file;
  base += "." + std::string(why) + "-" + timeStamp();
  std::filesystem::path candidate = base;
  std::error_code error;
  // Two bad files within one second would share a stamp, so the second gets "-2", the next "-3".
  // If the existence check itself fails it gives false, which ends the loop with the current
  // candidate.
  for (int n = 2; std::filesystem::exists(candidate, error); ++n) {
    candidate = base;
    candidate += "-" + std::to_string(n);
  }
  return candidate;
}

}  // namespace

// Members absent from the text keep their defaults, so `{}` is a valid file. One bad value in a
// known member throws and rejects the whole text.
Settings parseSettings(std::string_view json) {
  simdjson::dom::parser parser;
  element root;
  // The last argument lets simdjson copy the text into a padded buffer, since a string_view does
  // not promise the spare bytes its parser reads past the end. The elements point into `parser`,
  // which must outlive their use.
  if (parser.parse(json.data(), json.size(), true).get(root) != simdjson::SUCCESS)
    throw HostError(HostErrorCode::Settings, "not JSON");
  const Reader reader{HostErrorCode::Settings};
  Settings settings;
  for (auto [key, value] : reader.object(root, "the file")) {
    // Kept as compact JSON text, which `settingsJson` writes back unchanged. Loading and saving
    // therefore does not lose members this program does not know.
    if (!reader.apply(settings, key, value)) settings.unknown[std::string(key)] = simdjson::minify(value);
  }
  return settings;
}

std::string settingsJson(const Settings& s) {
  JsonWriter w;
  w.beginObject()
      .key("remember")
      .value(s.remember)
      .key("interfaceLanguage")
      .value(s.interfaceLanguage)
      .key("clipboardHotkey")
      .value(s.clipboardHotkey)
      .key("textSize")
      .value(s.textSize)
      .key("opacity")
      .value(s.opacity)
      .key("mtEndpoint")
      .value(s.mtEndpoint);
  // An absent panel or window is left out, not written as null; `parseSettings` reads either form
  // as no value.
  if (s.panel) {
    w.key("panel")
        .beginObject()
        .key("source")
        .value(s.panel->source)
        .key("target")
        .value(s.panel->target)
        .key("autoCopy")
        .value(s.panel->autoCopy)
        .key("lexiconMode")
        .value(s.panel->lexiconMode)
        .key("recent")
        .beginArray();
    for (const RecentTranslation& line : s.panel->recent) writeRecent(w, line);
    w.endArray().endObject();
  }
  if (s.window) {
    w.key("window")
        .beginObject()
        .key("x")
        .value(s.window->x)
        .key("y")
        .value(s.window->y)
        .key("width")
        .value(s.window->width)
        .key("height")
        .value(s.window->height)
        .endObject();
  }
  // These keys come from `parseSettings`, which stores only those `apply` did not recognise, so
  // they do not repeat a member written above. `raw` is needed because the values are already
  // JSON.
  for (const auto& [key, raw] : s.unknown) w.key(key).raw(raw);
  w.endObject();
  return w.take();
}

Settings withChanges(const Settings& settings, element changes) {
  const Reader reader{HostErrorCode::BadParameters};
  // Changes go into a copy, so a refusal halfway through the list leaves the caller's settings as
  // they were.
  Settings changed = settings;
  for (auto [key, value] : reader.object(changes, "changes")) {
    if (!reader.apply(changed, key, value)) refuse(HostErrorCode::BadParameters, key, "is not a setting");
  }
  // Done after the loop so that member order does not matter: a request with `remember` false and
  // a new panel drops the panel whichever comes first.
  if (!changed.remember) {
    changed.panel.reset();
    changed.window.reset();
  }
  return changed;
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

// Does not throw for a missing, unreadable or malformed file: it gives defaults and, except when
// the file is missing, leaves the reason in `warning_`. The three members are reset first, so a
// second load carries nothing over.
const Settings& SettingsStore::load() {
  settings_ = Settings{};
  warning_.clear();
  keepOut_ = false;
  std::error_code error;
  const auto status = std::filesystem::status(file_, error);
  // A missing file is the normal first start, so there is no warning and nothing to move aside.
  if (status.type() == std::filesystem::file_type::not_found) return settings_;

  std::string text;
  std::string problem;  // why the file cannot be used
  std::string why;      // "unreadable" or "malformed", in the name it is moved to
  std::ifstream in;
  if (std::filesystem::is_directory(status)) {
    problem = "is a folder";
    why = "unreadable";
  } else {
    in.open(file_, std::ios::binary);
    std::ostringstream buffer;
    // An empty file sets the fail bit on `buffer`, not on `in`, so it passes the check below as
    // empty text and is then reported as malformed.
    if (in) buffer << in.rdbuf();
    if (!in || in.bad()) {
      problem = "cannot be read";
      why = "unreadable";
    } else {
      text = buffer.str();
    }
    // Closed before it may be moved aside: Windows does not rename an open file.
    in.close();
  }
  if (problem.empty()) {
    try {
      settings_ = parseSettings(text);
      return settings_;
    } catch (const HostError& e) {
      problem = std::string("is malformed (") + e.what() + ")";
      why = "malformed";
      settings_ = Settings{};
    }
  }
  const std::filesystem::path aside = asideName(file_, why);
  // Moving the file keeps its contents for the player and frees the name, so the next `save` does
  // not overwrite it.
  std::filesystem::rename(file_, aside, error);
  if (error) {
    // The bad file is still in place, so `save` must refuse to write until a later `load` clears
    // this flag.
    keepOut_ = true;
    warning_ = "settings file " + pathToUtf8(file_) + " " + problem + " and cannot be moved aside (" + error.message() +
               "); defaults used, and it will not be overwritten";
  } else {
    warning_ =
        "settings file " + pathToUtf8(file_) + " " + problem + "; kept as " + pathToUtf8(aside) + ", defaults used";
  }
  return settings_;
}

void SettingsStore::save(const Settings& settings) {
  // Set before anything can fail: when `save` throws, the store already holds the new settings
  // even though the file does not.
  settings_ = settings;
  if (keepOut_)
    throw HostError(HostErrorCode::Settings,
                    "settings not saved: " + pathToUtf8(file_) + " could not be read and is not overwritten");
  const auto fail = [](const std::string& what) {
    throw HostError(HostErrorCode::Settings, "settings not saved: " + what);
  };
  std::error_code error;
  // Folders that already exist are not an error here, so this is harmless on later saves.
  std::filesystem::create_directories(file_.parent_path(), error);
  if (error) fail("cannot create " + pathToUtf8(file_.parent_path()) + " (" + error.message() + ")");

  std::filesystem::path temporary = file_;
  // The temporary file sits in the same folder, which keeps the rename below within one file
  // system.
  temporary += ".tmp";
  const std::string json = settingsJson(settings) + "\n";
  // Through the wide API on Windows, so that a folder named with any
  // characters opens.
#if defined(_WIN32)
  std::FILE* out = ::_wfopen(temporary.c_str(), L"wb");
#else
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
#endif
  if (!out)
    fail("cannot write " + pathToUtf8(temporary) + " (" + std::error_code(errno, std::generic_category()).message() +
         ")");
  // `fflush` hands the C library's buffer to the system, and only then can the sync below push it
  // to disk. A short write skips the later steps.
  bool written = std::fwrite(json.data(), 1, json.size(), out) == json.size() && std::fflush(out) == 0;
  // On disk before the rename, so that a power cut leaves the old file or the new one.
#if defined(__unix__) || defined(__APPLE__)
  written = written && fsync(fileno(out)) == 0;
#elif defined(_WIN32)
  written = written && ::_commit(::_fileno(out)) == 0;
#endif
  // `fclose` stands first so that the file is closed even when an earlier step failed. Its own
  // result counts too, since closing can still report a write error.
  written = std::fclose(out) == 0 && written;
  if (!written) {
    std::filesystem::remove(temporary, error);
    fail("cannot write " + pathToUtf8(temporary));
  }
  std::filesystem::rename(temporary, file_, error);
  if (error) {
    // The text is taken before the cleanup, because `remove` reuses `error` and would replace the
    // rename's reason.
    const std::string message = error.message();
    std::filesystem::remove(temporary, error);
    fail("cannot replace " + pathToUtf8(file_) + " (" + message + ")");
  }
}

}  // namespace parlavista::host
