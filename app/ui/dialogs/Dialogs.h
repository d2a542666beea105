#pragma once
// The message dialogs' makers: the program registers them on its pop-up
// factories (AppWindows::registerDialogs) and, for the package system's delete
// question, on its seam.

class UiPopupFactory;

namespace Dialogs {

// AccountHint (number: the event, name: the text), MultiDeviceMessage,
// RestartMessage (number: the language index), StreamlabsTokenEntry,
// PluginCtrlMenu, PastePluginError, MultiActionLeave, Zd77Tutorial,
// Zd77WhatsNew, ProfileEventMessage (number: the kind, ids, name: the profile
// title), ProfileActionMenu, ProfileImportWindow, AutoInstallHint,
// PackageInstallWindow and BusyPopup (parent from the request) on `factory`;
// and the partner action's delete question on DeleteConfirmDialog.
void registerPopups(UiPopupFactory& factory);

} // namespace Dialogs
