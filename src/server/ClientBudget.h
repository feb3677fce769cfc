#pragma once
// How much a client may send. A token bucket lets `rate` messages a second through with
// bursts of up to `burst`; what exceeds it is dropped. Every dropped or refused message
// (over the rate, malformed, not allowed) adds to an abuse score that drains at `forgive`
// points a second; a client whose score passes `limit` is disconnected.

namespace kerbside {

struct BudgetSettings {
  double rate = 60.0;     // messages per second
  double burst = 120.0;   // messages at once
  double forgive = 20.0;  // abuse points forgiven per second
  double limit = 200.0;   // abuse points that end the connection
};

class ClientBudget {
 public:
  ClientBudget(const BudgetSettings& settings = {}, double now = 0.0);

  // Takes one message's token at time `now` (seconds); false when the client is over its rate.
  bool Allow(double now);
  // Counts a dropped or refused message; returns true when the client has now abused enough
  // to be disconnected.
  bool Strike(double now, double points = 1.0);
  double abuse() const { return abuse_; }

 private:
  void Drain(double now);

  BudgetSettings settings_;
  double tokens_;
  double abuse_ = 0.0;
  double last_;
};

}  // namespace kerbside
