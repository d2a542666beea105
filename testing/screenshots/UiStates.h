#pragma once
// The states of every area, registered by registerUiStates(). Each area keeps
// its own in testing/screenshots/<Area>States.cpp (see UiStateCatalogue.h).

#include "UiStateCatalogue.h"

#include <QtCore/QtGlobal>

class QPixmap;
class QWidget;

// Waits until a panel editor's preview (its label "bgWidgets") has been
// redrawn twice, so that it shows what the editor's virtual panel holds now.
bool panelPreviewSettled(QWidget* panel);

// Waits until the panel editor shows the program's data the way its own
// states picture it: the lists its faces ask the program for have come (a
// DSP profile switch shows its no-entry mark until the program's deferred
// answer brings the profiles), then the preview has drawn them and settled.
// False when the lists do not come or the preview renders nothing.
bool panelDataSettled(QWidget* panel);

// The picture a panel editor's preview shows now (its cache key; 0 without
// a preview).
qint64 panelPreviewKey(QWidget* panel);

// Waits until a panel editor's preview shows another picture than `before`
// (taken before the state changed the panel: the render of a whole page may
// take longer than the preview stays still), then until it stays still for a
// few render ticks. A change that draws the same picture settles after the
// wait.
bool panelPreviewRedrawn(QWidget* panel, qint64 before);

// Waits until a panel editor's preview has shown one picture for a few
// render ticks.
bool panelPreviewStill(QWidget* panel);

// The picture of `window` with the window `over` (a menu, a pop-up) drawn
// where it stands on the screen.
QPixmap pictureWithWindowOver(QWidget* window, QWidget* over);

// Waits until the web view `view` shows its page at its full size: its
// picture holds more than one ground colour (the engine paints a view that
// grew some frames later, later still on a busy machine).
bool webPagePainted(QWidget* view, int timeoutMs = 20000);

// The picture of `window` with the window `over` drawn where it stands on
// the screen, in a label of its own that the state adopts.
QWidget* withWindowOver(UiStateCatalogue::Context& ctx, QWidget* window, QWidget* over);

// Folds the main window's drawer to its strip of page buttons, as its
// hot-key entry leaves it (a click during the drawer's own animation may be
// taken back: clicked again then).
void foldDrawer(UiStateCatalogue::Context& ctx);

// The connected model's panel page (the ZD77's WidgetMixer, the ZD44's
// WidgetZd44Panel), shown through the facade as a finished login shows it:
// the page an earlier state left up (an information or the login page)
// goes. Null, with the state failed, when it does not come.
QWidget* connectedPanelPage(UiStateCatalogue::Context& ctx);

// The loading page as the facade shows it for `pageId` (207 to 212), with
// the firmware progress when `progress` is 0 or more. Null, with the state
// failed, when the facade shows none, or when a state without progress
// finds the firmware bar that an earlier state left (the page keeps it for
// its life, as after a real update).
QWidget* shownLoadingPage(UiStateCatalogue::Context& ctx, int pageId, int progress = -1);

// Shows the window a state prepared and hands it back (null stays null).
QWidget* showState(QWidget* window);

// A plug-in's key face named as the program names a placed face (after its
// action), so that its picture is the one the panel shows; handed back.
QWidget* asPlacedFace(QWidget* face);

// Every area's states, in the order the program renders them.
void registerUiStates(UiStateCatalogue& catalogue);

// The window shell: drawer, loading page, message dialog, tray menu and the
// package-installed hint.
void registerShellStates(UiStateCatalogue& catalogue);

// The loading page during and after a firmware update: the page keeps its
// firmware bar from then on, so these come after every other state of the
// page (registered last).
void registerFirmwareStates(UiStateCatalogue& catalogue);

// The settings dialog on each page of both models, its update badge and the
// setup guide.
void registerSettingsStates(UiStateCatalogue& catalogue);

// The ZD77 panel editor (page 202): connected with the default profile, its
// key group open, the mixer modes, and the editing states on a page that
// profile leaves free.
void registerZd77PanelStates(UiStateCatalogue& catalogue);

// The ZD44 panel editor (page 204): faces on page 2, page 0 with the back
// arrow hidden, the drawer unfolded, a placed action dragged over a free
// cell, the context menu open and the property panel with an action's view.
void registerZd44PanelStates(UiStateCatalogue& catalogue);

// The window shell's system dialogs: the driver-extension guide with its
// picture guide and the permission prompt.
void registerShellDialogStates(UiStateCatalogue& catalogue);

// The microphone page's dialogs: the input-type warning and the name editor;
// the effect editors and the effect chain panel.
void registerMicStates(UiStateCatalogue& catalogue);

// The ZD77 microphone page (page 203) and the microphone icon builder.
void registerDspPageStates(UiStateCatalogue& catalogue);

// The member and information pages: the login page's four states and the
// information page's two views, the firmware page's four faces.
void registerMemberStates(UiStateCatalogue& catalogue);

// The message dialogs: account events, restart notice, Streamlabs entry,
// action menu and paste error, internet error, several devices and the two
// questions.
void registerDialogsStates(UiStateCatalogue& catalogue);
// The profile and package dialogs: the profile action menu and event message,
// the import window, the auto-install hint, the installation window and the
// two busy pop-ups.
void registerProfileDialogStates(UiStateCatalogue& catalogue);
// The ZD77 setting guide: the tutorial in first run and under review, and the
// what's-new guide.
void registerGuideStates(UiStateCatalogue& catalogue);
// The drawers' rows, the multi-layout picker and the audio routing table.
void registerListCellStates(UiStateCatalogue& catalogue);
// The uninstaller's windows and button.
void registerUninstallerStates(UiStateCatalogue& catalogue);

// The OBS and Streamlabs connection pages and the feedback page.
void registerConnectionStates(UiStateCatalogue& catalogue);
// The application's own actions: each key face and property panel (page
// indicator at "3", volume valid and invalid, the placeholder at 2 x 2).
void registerActionsStates(UiStateCatalogue& catalogue);
// The multi-action editor page (empty, three steps, a step dragged in) and its
// step row.
void registerMultiActionStates(UiStateCatalogue& catalogue);
// The SDK v2 package views: the key face in its sizes and effects and
// suspended, the property panel with a fixture page and in action mode.
void registerPackageStates(UiStateCatalogue& catalogue);
// The SDK v1 partner views: the key face at 1 x 1 and 2 x 2 with a still
// icon, a run-time picture and the key-press effect; the property view with a
// fixture page; a suspended 2 x 1 pair of the view presenter.
void registerPartnerStates(UiStateCatalogue& catalogue);
// The mixer dashboard's face (layouts 0, 6, 9; basic and advanced looks) and
// property panel.
void registerDashboardStates(UiStateCatalogue& catalogue);
// The web-view face in its six layouts (connecting, live, warning) and the
// interactive browser window over a page.
void registerWebViewStates(UiStateCatalogue& catalogue);
// The download dialog: downloading, failed with the retry button, completed
// for a companion installer (after a download and found on disk) and for an
// update.
void registerUpdatesStates(UiStateCatalogue& catalogue);
// The widget store's window and dialogs.
void registerStoreStates(UiStateCatalogue& catalogue);
// The whole main window with the drawer beside each panel editor, and the
// panel frame each editor sent to the controller, decoded.
void registerScreenStates(UiStateCatalogue& catalogue);

// The system-actions plug-in through its delivered library: the type-text
// key face and property panel.
void registerSystemStates(UiStateCatalogue& catalogue);

// The Streamlabs plug-in's stream, record and scene actions: faces and panels
// (the plug-in library's actions, linked into the program).
void registerStreamlabsStates(UiStateCatalogue& catalogue);

// The Twitch plug-in through its delivered library: the clear chat face and
// panel in their account states.
void registerTwitchStates(UiStateCatalogue& catalogue);
void registerSpotifyStates(UiStateCatalogue& catalogue);
// The YouTube live actions: the count faces, the chat face in its statuses
// and with messages in each layout, and the three property views.
void registerYouTubeStates(UiStateCatalogue& catalogue);
// The camera plug-in's ePTZ key: its face and property panel (the plug-in
// library's action, linked into the program).
void registerOptivoStates(UiStateCatalogue& catalogue);

// The Twitch live widgets through the delivered library: the viewer and
// follower counters, the chat box and their panels.
void registerTwitchLiveStates(UiStateCatalogue& catalogue);

// The program's texts in Traditional Chinese, Japanese and Korean: the
// settings' backup page and its restore question in each.
void registerLanguageStates(UiStateCatalogue& catalogue);
