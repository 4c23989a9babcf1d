// Start of the desktop overlay to the first painted frame of its page, beside
// WebKit's own MiniBrowser opening the same page (the same files, from a local
// folder) in the same run, so that the result is a ratio.
//
//   host/tests/with-xvfb.sh build/bench/parlavista-startup-bench [--runs N]
//       [--program PATH]... [--minibrowser PATH|none] [--page DIR] [--shots DIR]
//
// Needs a display without a window manager, where every window opens at the
// top-left corner. The two programs take turns, run after run, so that the
// noise of a busy machine falls on both alike. Each run starts the program in
// a process group of its own and reads a grid of points inside its window
// until the page has painted: the page is dark (whichever of its views or
// elements is under the points), while a window before its first frame, and
// the screen behind it, are light. Then it ends the whole group (the web and
// network processes too) and waits until the group is gone and the window
// has left the screen, so that nothing of one run still runs or still shows
// when the next one starts. A run that does not paint is an error with its
// reason (the program ended, and how, with the end of what it wrote; or it
// did not paint within the time allowed, and what the screen showed), and
// the benchmark ends with status 1. --shots DIR saves what was on screen at
// each first frame (PPM).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPaintLimit = 20s;

// Points spread over the part of the window where the page shows (below any
// tool bar of the peer), read together in one image.
constexpr int kAreaX = 20, kAreaY = 120, kAreaWidth = 420, kAreaHeight = 420, kGrid = 8;

// The page is dark everywhere but its text; a window before its first frame
// shows the toolkit's light background or the web view's white, and the
// screen behind it is white (set below).
bool isDark(unsigned long pixel) {
  return ((pixel >> 16) & 0xff) < 0x60 && ((pixel >> 8) & 0xff) < 0x60 && (pixel & 0xff) < 0x60;
}

// X errors (a window that went away while it was read) are not fatal here.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

struct Sample {
  int dark = 0;
  int total = 0;
  unsigned long centre = 0;
  // The page has painted: all but a few points (text) are dark.
  bool painted() const { return total > 0 && dark * 8 >= total * 7; }
};

Sample sampleArea(Display* display) {
  Sample sample;
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), kAreaX, kAreaY, kAreaWidth, kAreaHeight, AllPlanes, ZPixmap);
  if (!image) return sample;
  for (int row = 0; row < kGrid; ++row) {
    for (int column = 0; column < kGrid; ++column) {
      const unsigned long pixel =
          XGetPixel(image, (2 * column + 1) * kAreaWidth / (2 * kGrid), (2 * row + 1) * kAreaHeight / (2 * kGrid));
      sample.dark += isDark(pixel) ? 1 : 0;
      ++sample.total;
    }
  }
  sample.centre = XGetPixel(image, kAreaWidth / 2, kAreaHeight / 2);
  XDestroyImage(image);
  return sample;
}

// Saves the sampled area as a binary PPM (for a look at what was on screen).
void saveArea(Display* display, const std::string& path) {
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), kAreaX, kAreaY, kAreaWidth, kAreaHeight, AllPlanes, ZPixmap);
  if (!image) return;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kAreaWidth << ' ' << kAreaHeight << "\n255\n";
  for (int y = 0; y < kAreaHeight; ++y) {
    for (int x = 0; x < kAreaWidth; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xff), static_cast<char>((pixel >> 8) & 0xff),
                           static_cast<char>(pixel & 0xff)};
      out.write(rgb, 3);
    }
  }
  XDestroyImage(image);
}

std::string describeSample(const Sample& sample) {
  char text[96];
  std::snprintf(text, sizeof text, "%d of %d sample points dark, #%06lx at the centre", sample.dark, sample.total,
                sample.centre & 0xffffff);
  return text;
}

// The last lines a program wrote, for an error message.
std::string tailOf(const std::string& path, std::size_t lines = 6) {
  std::ifstream in(path);
  std::vector<std::string> kept;
  for (std::string line; std::getline(in, line);) {
    kept.push_back(line);
    if (kept.size() > lines) kept.erase(kept.begin());
  }
  std::string out;
  for (const std::string& line : kept) out += "\n    | " + line;
  return out.empty() ? " (it wrote nothing on standard error)" : out;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("was killed by signal ") + strsignal(WTERMSIG(status));
  return "stopped";
}

bool groupAlive(pid_t group) { return kill(-group, 0) == 0 || errno == EPERM; }

struct Contender {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> milliseconds;
  std::vector<std::string> errors;
};

class Runner {
 public:
  Runner(Display* display, std::string logDir, std::string shots)
      : display_(display), logDir_(std::move(logDir)), shots_(std::move(shots)) {}

  // One start: the time to the first painted frame, or the reason there was none.
  std::optional<double> run(Contender& who, int index, std::string& error) {
    windowShown_.reset();
    if (!waitUntilClear(5s)) {
      error = "a dark window was already on screen before the start (" + describeSample(sampleArea(display_)) + ")";
      return std::nullopt;
    }
    const std::string log = logDir_ + "/" + who.name + "-" + std::to_string(index) + ".log";
    std::vector<char*> args;
    for (std::string& arg : who.argv) args.push_back(arg.data());
    args.push_back(nullptr);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
      error = std::string("cannot start: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (child == 0) {
      setpgid(0, 0);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
      }
      execv(args[0], args.data());
      std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
      _exit(127);
    }
    setpgid(child, child);  // also here: the group exists before the first poll

    std::optional<double> painted;
    int status = 0;
    bool ended = false;
    auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    while (Clock::now() - start < kPaintLimit) {
      const Sample sample = sampleArea(display_);
      // The window is on screen as soon as the centre is not the white behind it.
      if (!windowShown_ && (sample.centre & 0xffffff) != 0xffffff) windowShown_ = elapsed();
      if (sample.painted()) {
        painted = elapsed();
        if (!shots_.empty()) saveArea(display_, shots_ + "/" + who.name + "-" + std::to_string(index) + ".ppm");
        break;
      }
      if (waitpid(child, &status, WNOHANG) == child) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(500us);
    }
    if (!painted) {
      if (ended) {
        error = "the program " + describeStatus(status) + " before its first frame" + tailOf(log);
      } else {
        error = "no frame within " + std::to_string(kPaintLimit.count()) + " s (" +
                describeSample(sampleArea(display_)) + ")" + tailOf(log);
      }
    }
    if (!ended) stop(child);
    endGroup(child);
    if (painted && !waitUntilClear(5s)) {
      error = "the window stayed on screen after the program ended";
      return std::nullopt;
    }
    return painted;
  }

 private:
  void stop(pid_t child) {
    kill(-child, SIGTERM);
    const auto asked = Clock::now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (Clock::now() - asked > 5s) {
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(1ms);
    }
  }

  // The web and network processes outlive the program for a moment: the next
  // run starts when they are gone, so that they do not compete with it.
  static void endGroup(pid_t group) {
    kill(-group, SIGTERM);
    const auto asked = Clock::now();
    while (groupAlive(group)) {
      if (Clock::now() - asked > 5s) kill(-group, SIGKILL);
      std::this_thread::sleep_for(2ms);
    }
  }

  bool waitUntilClear(std::chrono::seconds limit) {
    const auto start = Clock::now();
    while (sampleArea(display_).painted()) {
      if (Clock::now() - start > limit) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  Display* display_;
  std::string logDir_;
  std::string shots_;
  std::optional<double> windowShown_;

 public:
  // When the last run's window came on screen (before its page painted).
  std::optional<double> windowShown() const { return windowShown_; }
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::uintmax_t folderBytes(const std::string& dir) {
  std::uintmax_t total = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(dir)) {
    if (item.is_regular_file()) total += item.file_size();
  }
  return total;
}

[[noreturn]] void usage() {
  std::cerr << "usage: parlavista-startup-bench [--runs N] [--program PATH]... [--minibrowser PATH|none] [--page DIR]\n"
               "       [--shots DIR]\n";
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::vector<std::string> programs;
  std::string minibrowser = PARLAVISTA_MINIBROWSER;
  std::string page = PARLAVISTA_PAGE_DIR;
  std::string shots;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) usage();
    const std::string value = argv[++i];
    if (option == "--runs") runs = std::max(1, std::atoi(value.c_str()));
    else if (option == "--program") programs.push_back(value);
    else if (option == "--minibrowser") minibrowser = value == "none" ? "" : value;
    else if (option == "--page") page = value;
    else if (option == "--shots") shots = value;
    else usage();
  }

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::cerr << "no display (run under host/tests/with-xvfb.sh)\n";
    return 1;
  }
  XSetErrorHandler(&ignoreXError);

  char logTemplate[] = "/tmp/parlavista-startup-XXXXXX";
  if (!mkdtemp(logTemplate)) {
    std::perror("mkdtemp");
    return 1;
  }
  // Both programs get the same fresh home, so that neither starts from data a
  // run before it left behind, and the user's own settings play no part.
  const std::string home = std::string(logTemplate) + "/home";
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

  // More than one --program compares builds of the program side by side.
  if (programs.empty()) programs.push_back(PARLAVISTA_PROGRAM);
  std::vector<Contender> contenders;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const std::string name = programs.size() == 1 ? "parlavista" : "parlavista#" + std::to_string(i + 1);
    if (programs.size() > 1) std::cout << name << ": " << programs[i] << "\n";
    contenders.push_back({name, {programs[i]}, {}, {}});
  }
  if (!minibrowser.empty()) {
    if (access(minibrowser.c_str(), X_OK) != 0) {
      std::cerr << "MiniBrowser not found at " << minibrowser
                << " (Debian: package libwebkit2gtk-4.1-0; --minibrowser none runs without it)\n";
      return 1;
    }
    const std::string index = std::filesystem::absolute(page + "/index.html").string();
    if (!std::filesystem::exists(index)) {
      std::cerr << "no built page at " << index << "\n";
      return 1;
    }
    // The page's own files from a local folder; a file page may load its
    // module script and style sheet beside it.
    contenders.push_back(
        {"MiniBrowser", {minibrowser, "--allow-file-access-from-file-urls=true", "file://" + index}, {}, {}});
    std::cout << "page: " << page << " (" << folderBytes(page) << " bytes)\n";
  }

  // A white screen behind the windows: nothing dark shows before a page does.
  XSetWindowBackground(display, DefaultRootWindow(display), WhitePixel(display, DefaultScreen(display)));
  XClearWindow(display, DefaultRootWindow(display));
  XSync(display, False);
  if (!shots.empty()) std::filesystem::create_directories(shots);
  Runner runner(display, logTemplate, shots);
  for (int i = 0; i < runs; ++i) {
    for (Contender& who : contenders) {
      std::string error;
      const auto ms = runner.run(who, i, error);
      if (ms) {
        who.milliseconds.push_back(*ms);
        std::printf("run %d  %-14s %8.1f ms  (window on screen at %.1f ms)\n", i + 1, who.name.c_str(), *ms,
                    runner.windowShown().value_or(*ms));
      } else {
        who.errors.push_back(error);
        std::printf("run %d  %-14s ERROR: %s\n", i + 1, who.name.c_str(), error.c_str());
      }
      std::fflush(stdout);
    }
  }
  XCloseDisplay(display);

  std::printf("\nstart to first painted frame, median of %d runs:\n", runs);
  for (const Contender& who : contenders) {
    std::printf("  %-14s %8.1f ms  (%zu painted, %zu errors)\n", who.name.c_str(), median(who.milliseconds),
                who.milliseconds.size(), who.errors.size());
  }
  const Contender& peer = contenders.back();
  if (!minibrowser.empty() && !peer.milliseconds.empty()) {
    for (std::size_t i = 0; i + 1 < contenders.size(); ++i) {
      if (contenders[i].milliseconds.empty()) continue;
      std::printf("  ratio %s / MiniBrowser: %.2f\n", contenders[i].name.c_str(),
                  median(contenders[i].milliseconds) / median(peer.milliseconds));
    }
  }
  bool failed = false;
  for (const Contender& who : contenders) failed = failed || !who.errors.empty();
  if (!failed) std::filesystem::remove_all(logTemplate);
  else std::printf("logs kept in %s\n", logTemplate);
  return failed ? 1 : 0;
}
