#pragma once
// Registers the window shell's pages with the main window: the drawer (page
// 200) and the loading page (pages 207 to 209). The pages of the panel
// editors, the microphone page, the settings and information pages are
// registered by their own classes as they are built; until then the main
// window gives no page for their ids.

class MainWindow;

namespace ShellPages {

void registerPages(MainWindow& window);

} // namespace ShellPages
