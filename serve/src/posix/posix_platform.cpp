// The serve platform seam on Linux (and other POSIX systems).
#include "browser_host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace parlavista::serve {

std::filesystem::path userConfigFolder() {
  // As GLib's g_get_user_config_dir, which the desktop program uses.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') return config;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
  return std::filesystem::temp_directory_path();
}

void openInBrowser(const std::string& url) {
  // The URL is one argument of its own: no shell reads it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
    throw std::runtime_error("cannot run xdg-open");
  // Collected when it ends, so that it leaves no zombie behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace parlavista::serve
