// What the host does when the page's process ends under it (a crash, a kill,
// the out-of-memory killer): the shell loads the page again in the same
// window, and a page that keeps ending is given up on, with a small static
// message in its place that offers to restart the program.
#pragma once

#include <chrono>
#include <deque>
#include <string_view>

namespace parlavista::host {

// Counts the ends of the page's process: the page is loaded again after each
// one, until kMaxEnds of them fall within kSpan; from then on it stays given up.
class PageRestartBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxEnds = 3;
  static constexpr std::chrono::seconds kSpan{60};

  // Records one end at `now`: true when the page may be loaded again.
  bool recordEnd(Clock::time_point now);
  bool givenUp() const { return givenUp_; }

 private:
  std::deque<Clock::time_point> ends_;
  bool givenUp_ = false;
};

// The static message shown in place of a page that keeps ending, and its
// button, which starts the program afresh.
struct ViewStoppedText {
  std::string_view message;
  std::string_view restart;
};

// In the interface language ("fr", "en", "es", "pt"); French for any other.
ViewStoppedText viewStoppedText(std::string_view language);

// The event that tells the page it was loaded again after its process ended.
inline constexpr std::string_view kViewRestartedEvent = R"({"type":"viewRestarted"})";

}  // namespace parlavista::host
