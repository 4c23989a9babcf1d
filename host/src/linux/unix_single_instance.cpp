// Single instance on Linux: an abstract Unix socket named after the
// application id. The kernel frees an abstract name when its last descriptor
// closes, so a crashed instance never leaves a stale lock behind, and no
// D-Bus session bus is needed.
#include "../desktop_shell.h"

#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace parlavista::host {

namespace {

// One lock per user and display: a launch on another desktop session starts
// its own window there.
std::string socketName(const std::string& appId) {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (!display || !*display) display = std::getenv("DISPLAY");
  return appId + "/" + std::to_string(getuid()) + "/" + (display ? display : "");
}

socklen_t abstractAddress(const std::string& name, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);  // leading NUL: abstract namespace
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool sameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Sends this launch's arguments and working directory, NUL-separated.
void handOver(int fd, int argc, char** argv) {
  std::string message;
  char cwd[PATH_MAX];
  message += getcwd(cwd, sizeof cwd) ? cwd : "";
  message += '\0';
  for (int i = 0; i < argc; ++i) {
    message += argv[i];
    message += '\0';
  }
  for (std::size_t sent = 0; sent < message.size();) {
    const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
}

class UnixSingleInstance final : public SingleInstance {
 public:
  explicit UnixSingleInstance(int fd) : fd_(fd) {}
  ~UnixSingleInstance() override {
    if (source_) g_source_remove(source_);
    close(fd_);
  }

  void listen(Application&, std::function<void()> onSecondLaunch) override {
    onSecondLaunch_ = std::move(onSecondLaunch);
    source_ = g_unix_fd_add(fd_, G_IO_IN, &UnixSingleInstance::onConnection, this);
  }

 private:
  static gboolean onConnection(int fd, GIOCondition, gpointer self) {
    const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return G_SOURCE_CONTINUE;
    const bool trusted = sameUser(client);
    // The forwarded arguments and working directory are not used.
    close(client);
    if (trusted) static_cast<UnixSingleInstance*>(self)->onSecondLaunch_();
    return G_SOURCE_CONTINUE;
  }

  int fd_;
  guint source_ = 0;
  std::function<void()> onSecondLaunch_;
};

}  // namespace

std::unique_ptr<SingleInstance> acquireSingleInstance(const std::string& appId, int argc, char** argv) {
  sockaddr_un address;
  const socklen_t length = abstractAddress(socketName(appId), address);
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
      throw HostError(HostErrorCode::SingleInstance, std::string("single-instance socket: ") + std::strerror(errno));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      if (::listen(fd, 16) != 0) {
        close(fd);
        throw HostError(HostErrorCode::SingleInstance, std::string("single-instance socket: ") + std::strerror(errno));
      }
      return std::make_unique<UnixSingleInstance>(fd);
    }
    if (errno != EADDRINUSE) {
      close(fd);
      throw HostError(HostErrorCode::SingleInstance, std::string("single-instance socket: ") + std::strerror(errno));
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      if (!sameUser(fd)) {
        close(fd);
        throw HostError(HostErrorCode::SingleInstance, "the single-instance name is held by another user");
      }
      handOver(fd, argc, argv);
      close(fd);
      return nullptr;
    }
    // The running instance is between bind and listen, or has just ended: retry.
    close(fd);
    usleep(20000);
  }
  throw HostError(HostErrorCode::SingleInstance, "single-instance socket: no answer from the running instance");
}

}  // namespace parlavista::host
