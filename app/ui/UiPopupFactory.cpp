/*
 * Keeps one maker function per window kind in a hash and runs it on request, so a caller gets a
 * dialog without knowing the class behind it. Registration fills the hash; make() looks the kind
 * up and passes the request on, and makeForPanel() adds a log line on top of make(). The factory
 * keeps no pointer to what a maker returns, so the dialog's lifetime is left to the caller and the
 * dialog. The store page goes through a separate getter, outside the hash.
 */
#include "ui/UiPopupFactory.h"

#include "ui/UiLog.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

struct UiPopupFactory::Impl
{
    QHash<int, Maker> makers;
    StorePageGetter storePage;
    // Mutable because makeForPanel() is const yet records here what it has logged.
    mutable QSet<int> warned; // kinds a panel asked for without a maker
};

UiPopupFactory::UiPopupFactory() : d(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, since unique_ptr needs the full type to delete it.
UiPopupFactory::~UiPopupFactory() = default;

void UiPopupFactory::setMaker(Kind kind, Maker maker)
{
    // An empty maker is never stored, so hasMaker() can test the key alone and make() can call
    // what it finds without std::bad_function_call. A second maker for a kind replaces the first.
    if (maker)
        d->makers.insert(kind, std::move(maker));
    else
        d->makers.remove(kind);
}

bool UiPopupFactory::hasMaker(Kind kind) const
{
    return d->makers.contains(kind);
}

QDialog* UiPopupFactory::make(Kind kind, const Request& request) const
{
    const auto found = d->makers.constFind(kind);
    return found == d->makers.constEnd() ? nullptr : (*found)(request);
}

QDialog* UiPopupFactory::makeForPanel(Kind kind, const Request& request) const
{
    QDialog* dialog = make(kind, request);
    // Also true when a registered maker itself returns null. Entries are not removed, so a kind
    // that was logged once stays silent even if its maker is set and later taken away.
    if (!dialog && !d->warned.contains(kind)) {
        d->warned.insert(kind);
        qCWarning(lcUi).noquote() << "[UiPopupFactory] no" << toString(kind) << "available; the panel goes without";
    }
    return dialog;
}

void UiPopupFactory::setStorePage(StorePageGetter getter)
{
    d->storePage = std::move(getter);
}

QWidget* UiPopupFactory::storePage() const
{
    // The getter runs on each call; its result is not cached here.
    return d->storePage ? d->storePage() : nullptr;
}

QString UiPopupFactory::toString(Kind kind)
{
    switch (kind) {
    case SettingsDialog: return QStringLiteral("settings dialog");
    case Zd77Tutorial: return QStringLiteral("ZD77 tutorial");
    case Zd77WhatsNew: return QStringLiteral("ZD77 what's new");
    case Zd44Tutorial: return QStringLiteral("ZD44 tutorial");
    case NewVersionNotice: return QStringLiteral("new-version notice");
    case AutoInstallHint: return QStringLiteral("auto-install hint");
    case PackageInstallWindow: return QStringLiteral("package-install window");
    case ProfileImportWindow: return QStringLiteral("profile-import window");
    case BusyPopup: return QStringLiteral("busy pop-up");
    case CompanionInstaller: return QStringLiteral("companion installer");
    case MultiDeviceMessage: return QStringLiteral("several-devices message");
    case AccountHint: return QStringLiteral("account hint");
    case StoreInstallHint: return QStringLiteral("store install hint");
    case StoreRemoveHint: return QStringLiteral("store remove hint");
    case StoreNotExist: return QStringLiteral("store not-exist dialog");
    case StoreInvalid: return QStringLiteral("store invalid dialog");
    case DriverActivationGuide: return QStringLiteral("driver-activation guide");
    case PrivacyDialog: return QStringLiteral("permission dialog");
    case RestartMessage: return QStringLiteral("restart message");
    case PluginCtrlMenu: return QStringLiteral("action context menu");
    case PastePluginError: return QStringLiteral("paste error");
    case ProfileEventMessage: return QStringLiteral("profile event message");
    case ProfileActionMenu: return QStringLiteral("profile action menu");
    case AudioRoutingTable: return QStringLiteral("audio routing table");
    case StreamlabsTokenEntry: return QStringLiteral("Streamlabs token entry");
    case MultiActionLeave: return QStringLiteral("multi-action leave question");
    case SpotifyWarning: return QStringLiteral("Spotify limit notice");
    }
    // Reached only by a value outside the enumerators above, such as a cast integer.
    return QStringLiteral("unknown window");
}
