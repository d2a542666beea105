#include "KxVantorProxy.h"

KxVantorProxy* KxVantorProxy::getInstance()
{
    // Created on first use, without a parent, and released at process exit.
    static KxVantorProxy* instance = new KxVantorProxy();
    return instance;
}
