#pragma once
// Registers the ZD77 panel editor (page 202) with the main window.

class MainWindow;

namespace Zd77PanelPages {

void registerPages(MainWindow& window);

} // namespace Zd77PanelPages
