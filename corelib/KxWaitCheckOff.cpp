// The product library: a synchronous command is not checked (KxWaitCheck.h).

#include "KxWaitCheck.h"

namespace KxSdk::KxWaitCheck {

void beforeWaiting(const FeatureData&) {}

} // namespace KxSdk::KxWaitCheck
