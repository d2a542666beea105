#pragma once
// Registers the main-window pages of the member and information area with
// the main window: the login page (205), the firmware
// information page (213) and the information page (214).

class MainWindow;

namespace SettingsUiPages {

void registerPages(MainWindow& window);

} // namespace SettingsUiPages
