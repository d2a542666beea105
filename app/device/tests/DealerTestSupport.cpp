// The meta-objects of the dealers' recording neighbours, compiled once for
// every test that uses them.
#include "DealerTestSupport.h"

#include "moc_DealerTestSupport.cpp"
