#pragma once
// The one place where the program registers its windows: the makers of the
// main window's pages and the makers of the dialogs the UI facade and the
// start-up checks open. Every page, dialog and settings page the program
// shows is registered here and nowhere else.

class MainWindow;
class UiPopupFactory;

namespace AppWindows {

// The pages the main window makes by page id.
void registerPages(MainWindow& window);

// The dialogs of the pop-up factory's kinds. The program runs it on the UI
// facade's factory and on the factory of the start-up checks.
void registerDialogs(UiPopupFactory& factory);

// Part of registerDialogs: the store window's getter (the window made at
// start-up, if any) and the store's confirmation and error dialogs.
void registerStoreDialogs(UiPopupFactory& factory);

} // namespace AppWindows
