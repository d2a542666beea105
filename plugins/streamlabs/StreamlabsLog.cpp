#include "StreamlabsLog.h"

Q_LOGGING_CATEGORY(lcStreamlabs, "orv.streamlabs")
