/*
 * Defines the logging category shared by the page and its list.
 */
#include "ui/multiaction/MultiActionEditorLog.h"

Q_LOGGING_CATEGORY(lcMultiActionEditor, "orv.ui.multiaction")
