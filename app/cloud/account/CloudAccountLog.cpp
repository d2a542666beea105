#include "cloud/account/CloudAccountLog.h"

Q_LOGGING_CATEGORY(lcCloudAccount, "orv.cloud.account")
