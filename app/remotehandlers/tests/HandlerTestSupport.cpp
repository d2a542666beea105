// The meta-objects of the command handlers' test clients and host, compiled
// once for every test that uses them.
#include "HandlerTestSupport.h"

#include "moc_HandlerTestSupport.cpp"
