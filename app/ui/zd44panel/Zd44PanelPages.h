#pragma once
// Registers the ZD44 panel editor (page 204) with the main window.

class MainWindow;

namespace Zd44PanelPages {

void registerPages(MainWindow& window);

} // namespace Zd44PanelPages
