#include "YoutubeLog.h"

Q_LOGGING_CATEGORY(lcYoutube, "orv.youtube")
