/*
 * Allow and Strike first call Drain, which refills the tokens and lowers the abuse score for the
 * time since the last call.
 */
#include "server/ClientBudget.h"

#include <algorithm>

namespace kerbside {

ClientBudget::ClientBudget(const BudgetSettings& settings, double now)
    : settings_(settings), tokens_(settings.burst), last_(now) {}

void ClientBudget::Drain(double now) {
  const double elapsed = std::max(0.0, now - last_);
  // A `now` earlier than the last one counts as no time passed, so nothing is credited twice.
  last_ = std::max(last_, now);
  tokens_ = std::min(settings_.burst, tokens_ + elapsed * settings_.rate);
  abuse_ = std::max(0.0, abuse_ - elapsed * settings_.forgive);
}

bool ClientBudget::Allow(double now) {
  Drain(now);
  if (tokens_ < 1.0) return false;
  tokens_ -= 1.0;
  return true;
}

bool ClientBudget::Strike(double now, double points) {
  Drain(now);
  abuse_ += points;
  return abuse_ > settings_.limit;
}

}  // namespace kerbside
