/*
 * Start walks the list in order and registers the stored records themselves, by reference, not
 * temporary copies.
 */
#include "core/TestingMultipleListeners.h"

namespace kerbside {

void TestingMultipleListeners::Start() {
  for (GameEventListener& record : allEvents) record.RegisterSelf();
}

}  // namespace kerbside
