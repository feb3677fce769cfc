#pragma once
// ENet is initialised once per process, the first time anything needs it, and shut down
// when the process ends.

namespace kerbside::net {

// Initialises ENet if it is not yet; returns false (and says why on stderr once) if it fails.
bool EnsureEnet();

}  // namespace kerbside::net
