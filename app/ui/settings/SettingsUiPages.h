#pragma once
// Registers the main-window pages of the member and information area with
// the main window: the login page (205), the firmware
// information page (213) and the information page (214).

#include <QtCore/QUrl>

class MainWindow;

namespace SettingsUiPages {

void registerPages(MainWindow& window);

// A page of the web site (a setting of the cloud service) at `path`.
QUrl webSitePage(const QString& path);

// The page at `path` below the address `base` (a host setting, with or
// without a trailing slash).
QUrl pageOn(const QString& base, const QString& path);

} // namespace SettingsUiPages
