#pragma once
// Registers the multi-action editor page (page 215) with the main window.

class MainWindow;

namespace MultiActionPages {
void registerPages(MainWindow& window);
}
