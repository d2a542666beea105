/*
 * Holds the one definition of the category that DialogsLog.h declares.
 */
#include "ui/dialogs/DialogsLog.h"

Q_LOGGING_CATEGORY(lcDialogs, "orv.ui.dialogs")
