// The settings file, the settings in the running program, the host's events
// to the page and Alt+Shift+T.
#include "bridge.h"
#include "desktop_shell.h"
#include "host_events.h"
#include "host_settings.h"
#include "page_recovery.h"
#include "settings_store.h"
#include "window_commands.h"

#include "parlavista/mt_client.h"
#include "parlavista/utf8_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

using namespace parlavista;
using namespace parlavista::host;
namespace fs = std::filesystem;

namespace {

// Opens in binary so that bytes come back exactly as stored, with no newline translation. A file
// that can't be opened gives the same empty string as an empty file, so tests that care about
// existence check it separately.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders first, since a stream opens files but doesn't make folders. The
// temporary stream closes at the end of its statement, so the text is on disk before the caller
// opens the file.
void writeText(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A fresh folder per test, removed afterwards.
struct TempFolder {
  fs::path path;
  TempFolder() {
    path = fs::temp_directory_path() /
           ("parlavista-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing: an exception leaving a
    // destructor would end the whole test run.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  // The files beside the settings file whose names start with `prefix`.
  std::vector<fs::path> named(const fs::path& folder, std::string_view prefix) const {
    // Folders count as well as files, and the order is whatever the iterator gives, so callers
    // check the size before they use the first entry. The folder itself must exist, or the
    // iterator throws.
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().starts_with(prefix)) out.push_back(entry.path());
    return out;
  }
};

// The element returned points into the parser's own memory, so the parser must outlive it and must
// not parse again while it is in use. Passing true lets simdjson copy the text into a padded
// buffer, which a plain string_view doesn't promise. Invalid JSON makes value() throw.
simdjson::dom::element parsed(simdjson::dom::parser& parser, std::string_view json) {
  return parser.parse(json.data(), json.size(), true).value();
}

// --- the file ----------------------------------------------------------------

TEST(SettingsFile, Faults) {
  enum class Then { Defaults, Read };
  // One row is one state of the disk before loading. An empty warning demands a silent load, a
  // non-empty asideName demands that the bad file was moved, and a non-empty saveError ends the
  // row after the failed save.
  const struct Case {
    const char* name;
    // Prepares the configuration folder; gives the settings file's path.
    std::function<fs::path(const fs::path&)> setUp;
    // Searched for anywhere in the text, so a fragment is enough, but regex characters such as
    // brackets and dots need escaping.
    const char* warning;    // a pattern, or "" for none
    const char* asideName;  // the prefix of the file kept aside, or "" for none
    // Compared only when what was kept is a regular file; the row with a folder leaves it empty.
    std::string asideText;  // what the kept file holds
    const char* saveError;  // a pattern of the save's error, or "" when it saves
  } cases[] = {
      {"missing file", [](const fs::path& d) { return d / "parlavista" / "settings.json"; }, "", "", "", ""},
      {"missing folder", [](const fs::path& d) { return d / "no" / "such" / "settings.json"; }, "", "", "", ""},
      {"malformed JSON",
       [](const fs::path& d) {
         writeText(d / "settings.json", "{\"textSize\": 120,");
         return d / "settings.json";
       },
       R"(settings file .*settings\.json is malformed \(not JSON\); kept as .*settings\.json\.malformed-\d{8}-\d{6}, defaults used)",
       "settings.json.malformed-", "{\"textSize\": 120,", ""},
      {"empty file",
       [](const fs::path& d) {
         // An empty file isn't treated like a missing one: it counts as malformed and is kept
         // aside, although it holds nothing.
         writeText(d / "settings.json", "");
         return d / "settings.json";
       },
       "is malformed \\(not JSON\\)", "settings.json.malformed-", "", ""},
      {"not an object",
       [](const fs::path& d) {
         // Valid JSON, but with an array at the top. There is no member to blame, so the message
         // says "the file" where the other rows name a member.
         writeText(d / "settings.json", "[1, 2]");
         return d / "settings.json";
       },
       "is malformed \\(\"the file\" must be an object\\)", "settings.json.malformed-", "[1, 2]", ""},
      {"a member of the wrong type",
       [](const fs::path& d) {
         // "remember" is valid here, yet the load must still equal the plain defaults: one bad
         // member discards the whole file, not just itself.
         writeText(d / "settings.json", R"({"remember": true, "textSize": "big"})");
         return d / "settings.json";
       },
       "is malformed \\(\"textSize\" must be a whole number\\)", "settings.json.malformed-",
       R"({"remember": true, "textSize": "big"})", ""},
      {"a value out of range",
       [](const fs::path& d) {
         writeText(d / "settings.json", R"({"opacity": 5})");
         return d / "settings.json";
       },
       "\"opacity\" must be between 30 and 100", "settings.json.malformed-", R"({"opacity": 5})", ""},
      {"a refused endpoint",
       [](const fs::path& d) {
         writeText(d / "settings.json", R"({"mtEndpoint": "ftp://mirror"})");
         return d / "settings.json";
       },
       "\"mtEndpoint\" is refused: the address must start with http:// or https://", "settings.json.malformed-",
       R"({"mtEndpoint": "ftp://mirror"})", ""},
      {"a remembered panel breaking the language rule",
       [](const fs::path& d) {
         writeText(d / "settings.json", R"({"panel": {"source": "en", "target": "en"}})");
         return d / "settings.json";
       },
       "\"panel\" has the same source and target", "settings.json.malformed-",
       R"({"panel": {"source": "en", "target": "en"}})", ""},
      {"a folder in the file's place",
       [](const fs::path& d) {
         // The inner folder makes this one non-empty. It has to be moved aside whole, under the
         // "unreadable" prefix, which frees the name for the save further down.
         fs::create_directories(d / "settings.json" / "inside");
         return d / "settings.json";
       },
       "settings file .*settings\\.json is a folder; kept as .*settings\\.json\\.unreadable-",
       "settings.json.unreadable-", "", ""},
      {"unwritable folder",
       [](const fs::path& d) {
         // A regular file named "config" sits where a parent folder is needed. Loading sees no
         // settings file and stays silent; only saving fails, because no folder can be made below
         // a file.
         writeText(d / "config", "a file where the folder should be");
         return d / "config" / "parlavista" / "settings.json";
       },
       "", "", "", "settings not saved: cannot create .*config[/\\\\]parlavista"},  // either separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = c.setUp(folder.path);
    SettingsStore store(file);
    // Holds for each row: whatever is on the disk, loading answers with defaults and doesn't
    // throw.
    EXPECT_EQ(store.load(), Settings{});
    if (*c.warning) EXPECT_TRUE(std::regex_search(store.warning(), std::regex(c.warning))) << store.warning();
    else EXPECT_EQ(store.warning(), "");

    if (*c.asideName) {
      // The bad file is kept, as it was, beside where it was.
      const auto aside = folder.named(file.parent_path(), c.asideName);
      // ASSERT rather than EXPECT, because the next lines index the first entry. A failure here
      // leaves the test, so later rows don't run.
      ASSERT_EQ(aside.size(), 1u);
      if (fs::is_regular_file(aside[0])) {
        EXPECT_EQ(readText(aside[0]), c.asideText);
      }
      // The bad file must be moved, not copied; otherwise the next start would find it again and
      // warn again.
      EXPECT_FALSE(fs::exists(file));
    } else if (!*c.saveError) {
      EXPECT_FALSE(fs::exists(file)) << "loading wrote a file";
    }

    Settings changed;
    changed.textSize = 130;
    if (*c.saveError) {
      try {
        store.save(changed);
        // Reached only when save() returns normally, which is the failure in this branch.
        ADD_FAILURE() << "saved";
      } catch (const HostError& e) {
        EXPECT_EQ(e.code(), HostErrorCode::Settings);
        EXPECT_TRUE(std::regex_search(e.what(), std::regex(c.saveError))) << e.what();
      }
      // The change holds for this run.
      EXPECT_EQ(store.settings().textSize, 130);
      continue;
    }
    store.save(changed);
    // A second store on the same path has to read the disk, so this proves what was written and
    // not what the first store still holds in memory.
    EXPECT_EQ(SettingsStore(file).load(), changed);
    // A finished save leaves no ".tmp" file beside the settings file.
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp")));
    if (*c.asideName) {
      const auto aside = folder.named(file.parent_path(), c.asideName);
      // Still exactly one kept file after a save and another load: neither may delete it, replace
      // it or add a second.
      ASSERT_EQ(aside.size(), 1u) << "the kept file was touched";
      if (fs::is_regular_file(aside[0])) {
        EXPECT_EQ(readText(aside[0]), c.asideText);
      }
    }
  }
}

TEST(SettingsFile, ReadsWhatWasSavedAndKeepsUnknownMembers) {
  TempFolder folder;
  const fs::path file = folder.path / "settings.json";
  // 120.0 is written with a fraction part but has a whole value, so it reads as 120; the table of
  // changes below shows 100.5 refused. The negative x shows that a window position may lie left of
  // zero.
  writeText(file, R"({"remember": true, "textSize": 120.0, "futureOption": {"a": [1, "b"]},
    "panel": {"source": "en", "target": "pt", "autoCopy": false, "lexiconMode": true,
              "recent": [{"input": "hi", "output": "oi", "source": "en", "target": "pt"}]},
    "window": {"x": -40, "y": 20, "width": 500, "height": 600}})");
  SettingsStore store(file);
  const Settings& loaded = store.load();
  EXPECT_EQ(store.warning(), "");
  EXPECT_TRUE(loaded.remember);
  EXPECT_EQ(loaded.textSize, 120);
  ASSERT_TRUE(loaded.panel);
  EXPECT_EQ(loaded.panel->recent, (std::vector<RecentTranslation>{{"hi", "oi", "en", "pt"}}));
  EXPECT_EQ(loaded.window, (WindowGeometry{-40, 20, 500, 600}));
  // The change starts from a copy of what was loaded. Settings has no member for "futureOption",
  // so its survival below depends on saving through the store that loaded the file.
  Settings changed = loaded;
  changed.opacity = 90;
  store.save(changed);
  // The expected text has no spaces, unlike the file written above: the unknown member keeps its
  // content, not its original formatting.
  EXPECT_NE(readText(file).find(R"("futureOption":{"a":[1,"b"]})"), std::string::npos) << readText(file);
  EXPECT_EQ(SettingsStore(file).load(), changed);
}

// In a folder named with letters outside ASCII, as a user's folder often is:
// the file is saved and read back, and a malformed one is moved aside with a
// warning that names it in UTF-8.
TEST(SettingsFile, FolderNamedOutsideAscii) {
  TempFolder folder;
  // The literal is split because a hex escape takes in as many hex digits as follow it. Unsplit,
  // the "a" after \xA9 would become part of the escape.
  const std::string name =
      "L\xC3\xA9"
      "a-\xE6\x97\xA5\xE6\x9C\xAC";  // «Léa-日本»
  // Goes through pathFromUtf8 because a path built from a narrow string is read in the system's
  // code page on Windows, which would give the folder another name.
  const fs::path file = folder.path / parlavista::pathFromUtf8(name) / "parlavista" / "settings.json";
  Settings changed;
  changed.opacity = 80;
  // Saves without loading first, into folders that don't exist yet, so save() has to create them.
  SettingsStore(file).save(changed);
  EXPECT_EQ(SettingsStore(file).load(), changed);

  writeText(file, "{");
  SettingsStore store(file);
  EXPECT_EQ(store.load(), Settings{});
  EXPECT_NE(store.warning().find(name), std::string::npos) << store.warning();
  EXPECT_NE(store.warning().find("; kept as "), std::string::npos) << store.warning();
  EXPECT_EQ(folder.named(file.parent_path(), "settings.json.malformed-").size(), 1u);
}

// --- changes from the page -----------------------------------------------------

TEST(SettingsChanges, Table) {
  // The base for the rows below. Remembering is on, with a panel and a window present, so the rows
  // that change the panel start from a state in which one is kept.
  Settings remembering;
  remembering.remember = true;
  remembering.panel = RememberedPanel{};
  remembering.window = WindowGeometry{1, 2, 300, 400};
  const struct {
    std::string_view changes;
    const char* error;  // "" when accepted
  } cases[] = {
      {R"({"textSize": 160, "opacity": 30, "interfaceLanguage": "pt", "clipboardHotkey": false})", ""},
      {R"({"mtEndpoint": "http://10.0.0.2:8080/mt"})", ""},
      {R"({"mtEndpoint": ""})", ""},
      {R"({"panel": {"source": "auto", "target": "es", "recent": []}})", ""},
      {R"({"textSize": 79})", "\"textSize\" must be between 80 and 160"},
      {R"({"textSize": 100.5})", "\"textSize\" must be a whole number"},
      {R"({"interfaceLanguage": "de"})", "\"interfaceLanguage\" must be follow, fr, en, es or pt"},
      {R"({"mtEndpoint": "https://user:pw@mirror.example"})",
       "\"mtEndpoint\" is refused: the address must not hold a user name or password"},
      {R"({"clipboardHotkey": "yes"})", "\"clipboardHotkey\" must be true or false"},
      {R"({"theme": "light"})", "\"theme\" is not a setting"},
      {R"({"panel": {"source": "auto", "target": "auto"}})", "\"panel.target\" must be fr, en, es or pt"},
      {R"({"panel": {"recent": [{"input": "a", "output": "b", "source": "fr"}]}})",
       "\"panel.recent[0]\" needs input, output, source and target"},
      {R"({"window": {"x": 1, "y": 2, "width": 0, "height": 3}})", "\"window.width\" must be between 1 and 100000"},
      {R"([])", "\"changes\" must be an object"},
  };
  for (const auto& c : cases) {
    // A new parser for each row, because the parsed element lives in the parser's memory.
    simdjson::dom::parser parser;
    if (!*c.error) {
      // The accepted result is written out and parsed again, so a change taken from the page can't
      // produce a file that the next load would reject or read differently.
      const Settings changed = withChanges(remembering, parsed(parser, c.changes));
      // What was changed reads back from the file's form.
      EXPECT_EQ(parseSettings(settingsJson(changed)), changed) << c.changes;
      continue;
    }
    try {
      withChanges(remembering, parsed(parser, c.changes));
      ADD_FAILURE() << "accepted " << c.changes;
    } catch (const HostError& e) {
      // Bad input from the page carries BadParameters, whereas a failed save carries Settings;
      // callers can tell the two apart by the code.
      EXPECT_EQ(e.code(), HostErrorCode::BadParameters);
      EXPECT_STREQ(e.what(), c.error) << c.changes;
    }
  }
  // More than 20 recent lines are refused.
  std::string lines = R"({"panel": {"recent": [)";
  // i runs from 0 to 20, which makes 21 entries, one over the limit. Each entry is complete, with
  // two different languages, so only their number can be refused. The comma is left out before the
  // first.
  for (int i = 0; i < 21; ++i)
    lines += std::string(i ? "," : "") + R"({"input": "a", "output": "b", "source": "fr", "target": "en"})";
  lines += "]}}";
  simdjson::dom::parser parser;
  EXPECT_THROW(withChanges(remembering, parsed(parser, lines)), HostError);
}

TEST(SettingsChanges, TurningRememberingOffForgetsThePanelAndTheWindow) {
  Settings remembering;
  remembering.remember = true;
  remembering.panel = RememberedPanel{.source = "en", .target = "fr", .recent = {}};
  remembering.window = WindowGeometry{1, 2, 300, 400};
  simdjson::dom::parser parser;
  const Settings off = withChanges(remembering, parsed(parser, R"({"remember": false})"));
  EXPECT_FALSE(off.panel);
  EXPECT_FALSE(off.window);
  // The member must be absent altogether, not written as null or as an empty object.
  EXPECT_EQ(settingsJson(off).find("panel"), std::string::npos);
}

// --- the running program --------------------------------------------------------

struct RecordingWindow : HostWindow {
  // Calls are kept in the order they came, so tests compare the sequence as well as the set. The
  // overrides with empty bodies leave no trace here.
  std::vector<std::string> calls;
  bool composited = false;
  void record(std::string call) { calls.push_back(std::move(call)); }
  bool isVisible() const override { return false; }
  void show() override { record("show"); }
  void hide() override { record("hide"); }
  void minimize() override { record("minimize"); }
  void unminimize() override { record("unminimize"); }
  void setFocus() override { record("setFocus"); }
  void close() override {}
  void toggleMaximize() override {}
  void startDragging(std::optional<LogicalPosition>) override {}
  void setSize(LogicalSize) override {}
  void setPosition(LogicalPosition) override {}
  double scaleFactor() const override { return 1; }
  PhysicalPosition outerPosition() const override { return {}; }
  // Recorded as a whole percentage. Adding 0.5 before the cut rounds to the nearest: 0.29 * 100 is
  // slightly under 29 in floating point and would otherwise be recorded as 28.
  void setOpacity(double opacity) override { record("setOpacity " + std::to_string(int(opacity * 100 + 0.5))); }
  bool isComposited() const override { return composited; }
  void setTextZoom(double zoom) override { record("setTextZoom " + std::to_string(int(zoom * 100 + 0.5))); }
};

struct CopyingApp : Application {
  RecordingWindow window;
  std::string copied;
  std::mutex mutex;
  std::deque<std::function<void()>> posted;
  HostWindow* findWindow(std::string_view label) override { return label == "main" ? &window : nullptr; }
  // Only queues the task. Nothing posted runs until the test calls drain(), so a test can look at
  // the state before and after.
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(task));
  }
  // Answers before returning, so once a hotkey handler returns, the copied text has already been
  // dealt with.
  void readCopiedText(std::function<void(std::string)> done) override { done(copied); }
  // Runs tasks in the order posted, including those that other tasks post meanwhile, until none is
  // left.
  void drain() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex);
        if (posted.empty()) return;
        task = std::move(posted.front());
        posted.pop_front();
      }
      // Run after the lock is released: the mutex isn't recursive, so a task that calls post()
      // while it was held would deadlock.
      task();
    }
  }
};

struct RecordingHotkeys : GlobalHotkeys {
  // When set, registration throws this text before anything is recorded, as if the system had
  // refused the key.
  std::optional<std::string> refusal;
  std::vector<std::string> calls;
  // The handler from the latest registration, which tests call to play the key press.
  // Unregistering doesn't clear it.
  Handler handler;
  void registerHotkey(const Hotkey& hotkey, Handler h) override {
    if (refusal) throw HostError(HostErrorCode::Hotkey, *refusal);
    // The modifiers are written as a number with the key straight after, so modifiers 5 and key
    // "t" give "register 5t".
    calls.push_back("register " + std::to_string(hotkey.modifiers) + hotkey.key);
    handler = std::move(h);
  }
  void unregisterHotkey(const Hotkey& hotkey) override {
    calls.push_back("unregister " + std::to_string(hotkey.modifiers) + hotkey.key);
  }
};

// What the page receives from host.nextEvent: the event's JSON, or why not.
std::string nextEvent(HostEvents& events) {
  std::string answer = "<none>";
  events.next(parlavista::EngineReply([&answer](bool ok, std::string text) { answer = ok ? text : "error: " + text; }));
  return answer;
}

TEST(CopiedTextHotkey, HandsWhatWasCopiedToThePage) {
  const struct {
    std::string copied;
    std::string event;
  } cases[] = {
      {"salut mon ami", R"({"type":"translateText","text":"salut mon ami"})"},
      {"  ligne « deux »\n", R"({"type":"translateText","text":"  ligne « deux »\n"})"},
      {" \t\n", "<none>"},
      {"", "<none>"},
  };
  for (const auto& c : cases) {
    CopyingApp app;
    HostEvents events;
    app.copied = c.copied;
    // Letting the key go must do nothing; if it acted too, one keystroke would bring up the window
    // and translate twice.
    translateCopiedText(app, events, HotkeyState::Released);
    EXPECT_TRUE(app.window.calls.empty());
    translateCopiedText(app, events, HotkeyState::Pressed);
    // Expected for each row, the blank ones too: the window comes forward even when there is
    // nothing to translate.
    EXPECT_EQ(app.window.calls, (std::vector<std::string>{"unminimize", "show", "setFocus"}));
    // Text with visible characters is passed on untrimmed, with its leading spaces and final
    // newline. The expected JSON is a raw literal, so \n there is the two-character escape. Text
    // made only of whitespace produces no event.
    EXPECT_EQ(nextEvent(events), c.event) << c.copied;
  }
}

TEST(CopiedTextHotkey, RegistrationAndRefusal) {
  CopyingApp app;
  HostEvents events;
  RecordingHotkeys hotkeys;
  std::ostringstream errors;
  EXPECT_TRUE(registerCopiedTextHotkey(app, hotkeys, events, errors));
  EXPECT_EQ(hotkeys.calls, (std::vector<std::string>{"register 5t"}));  // Alt + Shift
  app.copied = "hola";
  // Plays the key press through the handler that registration handed over, which shows that it is
  // tied to this app and these events.
  hotkeys.handler(HotkeyState::Pressed);
  EXPECT_EQ(nextEvent(events), R"({"type":"translateText","text":"hola"})");

  hotkeys.refusal = "HotKey already registered by another program (BadAccess)";
  // A refused key is reported by the return value and a line in the error stream; the exception
  // from registerHotkey doesn't get out, so the program can go on without the hotkey.
  EXPECT_FALSE(registerCopiedTextHotkey(app, hotkeys, events, errors));
  // Compares the whole stream, so the successful registration above must have written nothing.
  EXPECT_EQ(errors.str(),
            "Raccourci Alt+Shift+T indisponible : HotKey already registered by another program (BadAccess)\n");
}

TEST(HostEventsTest, KeptUntilAskedAndALaterCallTakesOver) {
  HostEvents events;
  // Numbers 0 to 19 are emitted with nobody waiting. Sixteen are kept, 4 to 19, so 0 to 3 are gone
  // and the first one read is 4.
  for (int i = 0; i < 20; ++i) events.emit("{\"n\":" + std::to_string(i) + "}");
  // The latest 16 are kept, oldest first.
  EXPECT_EQ(nextEvent(events), R"({"n":4})");
  // Reads the other fifteen, 5 to 19, and leaves the queue empty. Without this the next call would
  // be answered at once instead of waiting.
  for (int i = 5; i < 20; ++i) nextEvent(events);
  std::vector<std::string> answers;
  auto ask = [&] {
    events.next(parlavista::EngineReply([&answers](bool, std::string text) { answers.push_back(text); }));
  };
  ask();
  EXPECT_TRUE(answers.empty());
  ask();  // a reloaded page asks again: the first call gives up with null
  EXPECT_EQ(answers, (std::vector<std::string>{"null"}));
  events.emit(R"({"n":"late"})");
  // The late event goes only to the second call. The first had its single answer, null, when it
  // was replaced.
  EXPECT_EQ(answers, (std::vector<std::string>{"null", R"({"n":"late"})"}));
}

TEST(HostEventsTest, TheRestartEventReachesThePageLoadedAgainNotTheEndedOne) {
  HostEvents events;
  std::vector<std::string> ended;
  events.next(parlavista::EngineReply([&ended](bool, std::string text) { ended.push_back(text); }));
  // Answers the waiting call with null. Without this step the ended page's call would still be
  // waiting and would swallow the restart event, and the reloaded page would never see it.
  events.pageEnded();
  events.emit(std::string(kViewRestartedEvent));
  EXPECT_EQ(ended, (std::vector<std::string>{"null"}));
  EXPECT_EQ(nextEvent(events), R"({"type":"viewRestarted"})");
  events.pageEnded();  // nothing waits: nothing to drop
  // The restart event was already read, so it isn't delivered a second time.
  EXPECT_EQ(nextEvent(events), "<none>");
}

// Member order matters here. Members are built from top to bottom and destroyed in reverse: file
// needs folder, store needs file, and settings takes the store, app, hotkeys, events, client and
// error stream declared above it. The folder is deleted last.
struct HostSettingsTest : ::testing::Test {
  TempFolder folder;
  fs::path file = folder.path / "parlavista" / "settings.json";
  CopyingApp app;
  RecordingHotkeys hotkeys;
  HostEvents events;
  parlavista::MtClient mt{parlavista::MtClientOptions{.endpoint = "https://translate.googleapis.com"}};
  std::ostringstream errors;
  SettingsStore store{file};
  HostSettings settings{store, app, hotkeys, events, mt, errors};
  EngineRegistry methods;

  HostSettingsTest() { registerHostMethods(methods, settings, events); }

  // Calls a host method through the bridge, as the page does.
  std::string call(std::string_view method, std::string_view params = "{}") {
    // An empty registry for the engine's methods; the "host." methods are looked up in the
    // fixture's own registry, passed as the third argument.
    EngineRegistry engine;
    Bridge bridge(app, engine, &methods);
    std::optional<std::string> reply;
    bridge.handle(R"({"id":1,"method":"host.)" + std::string(method) + R"(","params":)" + std::string(params) + "}",
                  [&](std::string text) { reply = std::move(text); });
    // Runs what was posted to the app, so a reply delivered through post() has arrived before it
    // is read below.
    app.drain();
    return reply.value_or("<no reply>");
  }
};

TEST_F(HostSettingsTest, UntouchedSettingsWriteNothingAndChangeNothing) {
  MainWindowSettings window;
  settings.load(window);
  settings.applyToRunningProgram();
  EXPECT_EQ(window.width, 460);
  EXPECT_FALSE(window.x);
  // Opacity and text size at their default of 100 cause no window call at all. The hotkey is on by
  // default, so it is still registered.
  EXPECT_EQ(app.window.calls, std::vector<std::string>{});
  EXPECT_EQ(hotkeys.calls, (std::vector<std::string>{"register 5t"}));
  settings.windowSettled({10, 20, 500, 600});  // not remembering
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(errors.str(), "");
  const std::string read = call("readSettings");
  // Looks for a run of members inside the reply rather than the whole of it, so their order and
  // values are fixed here but members that come after may vary.
  EXPECT_NE(read.find(R"("settings":{"remember":false,"interfaceLanguage":"follow","clipboardHotkey":true,)"
                      R"("textSize":100,"opacity":100,"mtEndpoint":""},"composited":false,)"
                      R"("clipboardHotkeyActive":true,"defaultMtEndpoint":"https://translate.googleapis.com",)"),
            std::string::npos)
      << read;
  EXPECT_NE(read.find(R"("warning":null)"), std::string::npos) << read;
}

TEST_F(HostSettingsTest, ChangesApplyAtOnceAndAreSaved) {
  MainWindowSettings window;
  settings.load(window);
  settings.applyToRunningProgram();
  const std::string answer =
      call("writeSettings",
           R"({"changes":{"opacity":80,"textSize":120,"clipboardHotkey":false,"mtEndpoint":"http://127.0.0.1:9/"}})");
  EXPECT_NE(answer.find(R"("ok":true)"), std::string::npos) << answer;
  EXPECT_NE(answer.find(R"("clipboardHotkeyActive":false)"), std::string::npos) << answer;
  // Both calls come from one write, text zoom before opacity. At start the order is the reverse,
  // as SavedSettingsApplyAtStart shows, so a change to either path needs its own expected list.
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"setTextZoom 120", "setOpacity 80"}));
  EXPECT_EQ(hotkeys.calls, (std::vector<std::string>{"register 5t", "unregister 5t"}));
  EXPECT_EQ(mt.endpoint(), "http://127.0.0.1:9/");
  // Read through a new store, so the value has reached the disk and isn't just held in memory.
  EXPECT_EQ(SettingsStore(file).load().opacity, 80);

  // Back to the default endpoint; a refused change changes nothing.
  call("writeSettings", R"({"changes":{"mtEndpoint":""}})");
  EXPECT_EQ(mt.endpoint(), "https://translate.googleapis.com");
  const std::string refused = call("writeSettings", R"({"changes":{"opacity":101}})");
  EXPECT_EQ(refused, R"({"id":1,"ok":false,"error":"\"opacity\" must be between 30 and 100"})");
  // 101 was refused before it touched the stored settings; the 80 from the first write still
  // stands.
  EXPECT_EQ(store.settings().opacity, 80);
  EXPECT_EQ(call("writeSettings", "{}"), R"({"id":1,"ok":false,"error":"missing parameter \"changes\""})");
}

TEST_F(HostSettingsTest, SavedSettingsApplyAtStart) {
  writeText(file,
            R"({"textSize": 130, "opacity": 70, "clipboardHotkey": false, "mtEndpoint": "http://mirror.example/mt"})");
  MainWindowSettings window;
  settings.load(window);
  // Checked before applyToRunningProgram: the endpoint is already set by load(), while the window
  // and the hotkey wait for the second step.
  EXPECT_EQ(mt.endpoint(), "http://mirror.example/mt");
  settings.applyToRunningProgram();
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"setOpacity 70", "setTextZoom 130"}));
  // A hotkey switched off in the file is not registered at all, rather than registered and then
  // released.
  EXPECT_EQ(hotkeys.calls, std::vector<std::string>{});
  EXPECT_FALSE(window.x);  // not remembering: the system places the window
}

TEST_F(HostSettingsTest, TheWindowIsRememberedOnlyWhileRememberingIsOn) {
  MainWindowSettings window;
  settings.load(window);
  // Nothing is saved yet, but the position is held in memory: the write on the next line puts
  // exactly this geometry in the file.
  settings.windowSettled({10, 20, 500, 600});
  call("writeSettings", R"({"changes":{"remember":true}})");
  // Remembering starts with where the window is.
  EXPECT_EQ(SettingsStore(file).load().window, (WindowGeometry{10, 20, 500, 600}));
  settings.windowSettled({30, 40, 5000, 100});
  // Saved as reported, even though 5000 by 100 is outside what the window allows. The limits are
  // applied on loading, not on saving.
  EXPECT_EQ(SettingsStore(file).load().window, (WindowGeometry{30, 40, 5000, 100}));

  // The next start opens it there, its size within the window's limits.
  SettingsStore nextStore(file);
  HostSettings next(nextStore, app, hotkeys, events, mt, errors);
  MainWindowSettings reopened;
  next.load(reopened);
  // The position comes back unchanged while the size is brought within limits: width 5000 becomes
  // 2400 and height 100 becomes 240.
  EXPECT_EQ(std::tie(*reopened.x, *reopened.y, reopened.width, reopened.height), std::make_tuple(30, 40, 2400, 240));

  call("writeSettings", R"({"changes":{"remember":false}})");
  EXPECT_FALSE(SettingsStore(file).load().window);
  // With remembering off again, a later move must not bring the window back into the file.
  settings.windowSettled({50, 60, 400, 400});
  EXPECT_FALSE(SettingsStore(file).load().window);
}

TEST_F(HostSettingsTest, AChangeThatCannotBeSavedHoldsForThisRunAndIsRejected) {
  // A regular file takes the name of the settings folder, so the folder can't be created and each
  // save in this test fails.
  writeText(folder.path / "parlavista", "a file in the folder's place");
  MainWindowSettings window;
  settings.load(window);
  const std::string answer = call("writeSettings", R"({"changes":{"opacity":60}})");
  // The page is told of the failure although the new opacity is already in effect, as the checks
  // below show; "ok" being false here doesn't mean the change was undone.
  EXPECT_TRUE(std::regex_search(answer, std::regex(R"(^\{"id":1,"ok":false,"error":"settings not saved: )"))) << answer;
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"setOpacity 60"}));
  EXPECT_EQ(store.settings().opacity, 60);
  // regex_match covers the whole stream and the pattern allows a single newline, at the end, so
  // the failure is logged exactly once.
  EXPECT_TRUE(std::regex_match(errors.str(), std::regex("parlavista: settings not saved: [^\n]*\n"))) << errors.str();
}

TEST_F(HostSettingsTest, AMalformedFileIsReportedOnceAndToThePage) {
  writeText(file, "{\"opacity\":");
  MainWindowSettings window;
  settings.load(window);
  // The pattern must match everything written, and it has room for one line only, so a second
  // report would fail here.
  EXPECT_TRUE(std::regex_match(
      errors.str(), std::regex("parlavista: settings file [^\n]* is malformed \\(not JSON\\); kept as [^\n]*\n")))
      << errors.str();
  EXPECT_NE(call("readSettings").find(R"("warning":"settings file )"), std::string::npos);
}

TEST_F(HostSettingsTest, NextEventWaitsForTheHotkey) {
  MainWindowSettings window;
  settings.load(window);
  settings.applyToRunningProgram();
  EngineRegistry engine;
  Bridge bridge(app, engine, &methods);
  std::optional<std::string> reply;
  bridge.handle(R"({"id":9,"method":"host.nextEvent"})", [&](std::string text) { reply = std::move(text); });
  app.drain();
  // The queue has been drained and there is still no answer: the call is held open instead of
  // being answered with an empty result.
  EXPECT_FALSE(reply);
  app.copied = "bonjour";
  hotkeys.handler(HotkeyState::Pressed);
  // The event is handed over during the key press; draining then runs whatever the bridge posted
  // to deliver the reply.
  app.drain();
  // The event stands in the reply as a JSON object, not as a quoted string, and the id is that of
  // the request that had been waiting.
  EXPECT_EQ(reply, R"({"id":9,"ok":true,"result":{"type":"translateText","text":"bonjour"}})");
  EXPECT_EQ(call("nothing"), R"({"id":1,"ok":false,"error":"unknown method \"host.nothing\""})");
}

}  // namespace
