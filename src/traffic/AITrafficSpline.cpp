#include "traffic/AITrafficSpline.h"

namespace kerbside {

// Nothing to stop yet: the behaviour arrives with the spline traffic car.
void AITrafficSpline::StopMovement() {}

}  // namespace kerbside
