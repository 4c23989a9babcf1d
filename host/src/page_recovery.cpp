/*
 * Keeps a sliding window of recent page ends to decide whether another reload is allowed, and
 * supplies the text for when it is not.
 */
#include "page_recovery.h"

namespace parlavista::host {

bool PageRestartBudget::recordEnd(Clock::time_point now) {
  if (givenUp_) return false;
  while (!ends_.empty() && now - ends_.front() >= kSpan) ends_.pop_front();
  ends_.push_back(now);
  // Ends at 0, 20 and 50 seconds give up; at 0, 20 and 60 the first has expired and two remain.
  if (ends_.size() >= kMaxEnds) givenUp_ = true;
  return !givenUp_;
}

ViewStoppedText viewStoppedText(std::string_view language) {
  if (language == "en") return {"The view stopped working several times in a row and was not reloaded.", "Restart"};
  if (language == "es")
    return {"La vista dejó de funcionar varias veces seguidas y no se ha vuelto a cargar.", "Reiniciar"};
  if (language == "pt")
    return {"A vista deixou de funcionar várias vezes seguidas e não foi recarregada.", "Reiniciar"};
  return {"L'affichage s'est arrêté plusieurs fois de suite et n'a pas été rechargé.", "Redémarrer"};
}

}  // namespace parlavista::host
