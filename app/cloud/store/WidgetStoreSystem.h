#pragma once
// The store's two do-not-ask-again switches of the install and remove
// confirmations, kept in the INI file "WidgetStoreConfiguration" of the
// configuration folder (group "WIDGETSTORE"). Every call opens the file anew;
// nothing is cached. A missing or unreadable file reads as false.

class WidgetStoreSystem
{
public:
    WidgetStoreSystem() = default;

    // True: the install confirmation is not to be shown.
    bool notShowInstallHint() const;
    // True: the remove confirmation is not to be shown.
    bool notShowRemoveHint() const;
    void installHintSetting(bool notShow);
    void removeHintSetting(bool notShow);
};
