/*
 * Defines the one logging category that the store's cloud code shares.
 */
#include "cloud/store/StoreLog.h"

Q_LOGGING_CATEGORY(lcStore, "orv.cloud.store")
