#pragma once
// Registers the main-window pages of the member and information area with
// the main window: the login page (205), the firmware
// information page (213) and the information page (214); and makes the
// settings dialog's linked-accounts page (settings page 4).

#include <QtCore/QUrl>

class MainWindow;
class QDialog;
class QWidget;
class UiPopupFactory;

namespace SettingsUiPages {

void registerPages(MainWindow& window);

// The settings dialog's maker of the linked-accounts page: a new page in
// `parent` that asks its questions through `popups`.
QWidget* makeMemberPage(QWidget* parent, UiPopupFactory& popups);

// Runs an account hint the popup factory made, shown, raised and
// application-modal, then deletes it; true when the user confirmed it. `who`
// names the caller in the warning of a window that gives no answer.
bool runAccountHint(QDialog* dialog, const char* who);

// A page of the web site (a setting of the cloud service) at `path`.
QUrl webSitePage(const QString& path);

// The page at `path` below the address `base` (a host setting, with or
// without a trailing slash).
QUrl pageOn(const QString& base, const QString& path);

} // namespace SettingsUiPages
