#pragma once
// The makers of the ZD44 hardware page (the settings dialog's hardware page
// on a ZD44) and of the ZD44 tutorial (the popup factory's Zd44Tutorial kind),
// which the program registers.

class QDialog;
class QWidget;
class UiPopupFactory;

namespace Zd44SettingsPages {

// A new ZD44 hardware page in `parent` (an IZd44HardwarePage).
QWidget* makeHardwarePage(QWidget* parent, UiPopupFactory& popups);

// Registers the maker of the ZD44 tutorial: a new tutorial with the request's
// parent (the ZD44 panel), deleted when it is closed.
void registerDialogs(UiPopupFactory& factory);

} // namespace Zd44SettingsPages
