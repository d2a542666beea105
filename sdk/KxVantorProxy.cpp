#include "KxVantorProxy.h"

KxVantorProxy* KxVantorProxy::getInstance()
{
    // One per library that links the SDK: made on first use and destroyed
    // with that library (when it is unloaded, or at the process's end), so
    // that an unloaded plug-in leaves neither the object nor its secret behind.
    static KxVantorProxy instance;
    return &instance;
}
