/*
 * Keeps the list of user-interface states and gives each state's prepare function a Context to
 * work through. Registration fills the list through add(), which refuses a repeated key and state,
 * and the key helpers build the names that hasPage() and hasKey() search for. While a state is
 * prepared, its Context gathers adopted widgets, end steps and the first failure. finish() then
 * runs the steps before it deletes the widgets, and the destructor calls it again for anything
 * left. The first living Context is also reachable through g_current, so that namedChild() can
 * fail a state without being handed its Context.
 */
#include "UiStateCatalogue.h"

#include "ui/UiController.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>

namespace {

UiStateCatalogue::Context* g_current = nullptr;

} // namespace

UiStateCatalogue::Context::Context(MainController& app, MainWindow* window, UiController* ui)
    : m_app(app), m_window(window), m_ui(ui)
{
    // A Context made while another is alive leaves the pointer alone and keeps m_current false, so
    // its destructor cannot clear the outer one's registration.
    if (!g_current) {
        g_current = this;
        m_current = true;
    }
}

UiStateCatalogue::Context::~Context()
{
    // Runs before g_current is cleared, so an end step that looks up a missing object still
    // reports to this Context.
    finish();
    if (m_current)
        g_current = nullptr;
}

UiStateCatalogue::Context* UiStateCatalogue::Context::current()
{
    return g_current;
}

void UiStateCatalogue::Context::missing(const char* className, const QString& name)
{
    const QString reason = QStringLiteral("names a missing object: %1 \"%2\"").arg(QLatin1String(className), name);
    if (g_current)
        g_current->fail(reason);
    else
        std::fprintf(stderr, "FAIL outside a state: %s\n", qPrintable(reason));
}

UiPopupFactory& UiStateCatalogue::Context::popups() const
{
    // Needs a non-null facade; makeDialog() checks m_ui before it comes here.
    return m_ui->popupFactory();
}

QWidget* UiStateCatalogue::Context::makeDialog(UiPopupFactory::Kind kind, const UiPopupFactory::Request& request)
{
    if (!m_ui) {
        fail(QStringLiteral("there is no UI facade"));
        return nullptr;
    }
    if (!popups().hasMaker(kind)) {
        fail(QStringLiteral("the kind %1 has no maker").arg(kindName(kind)));
        return nullptr;
    }
    QDialog* dialog = popups().make(kind, request);
    if (!dialog) {
        fail(QStringLiteral("the maker of %1 gave no window").arg(kindName(kind)));
        return nullptr;
    }
    // From here finish() owns the deletion, so the caller only borrows the returned pointer.
    adopt(dialog);
    return dialog;
}

void UiStateCatalogue::Context::adopt(QWidget* widget)
{
    // The list holds plain pointers until finish() wraps them, so an adopted widget must still
    // exist once the end steps have run.
    if (widget)
        m_adopted.append(widget);
}

void UiStateCatalogue::Context::atEnd(std::function<void()> step)
{
    // An empty function is dropped here because calling one in finish() would throw
    // std::bad_function_call.
    if (step)
        m_atEnd.append(std::move(step));
}

void UiStateCatalogue::Context::fail(const QString& reason)
{
    // The first reason wins, as later ones are often its consequence: a missing child reported by
    // namedChild() stays the reason even if the prepare function then fails with its own text. An
    // empty reason does not count as a failure.
    if (m_failure.isEmpty())
        m_failure = reason;
}

bool UiStateCatalogue::Context::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

void UiStateCatalogue::Context::finish()
{
    // Each step leaves the list before it runs, so a step may call atEnd() itself and the new step
    // runs next. Steps come before the deletions because they may still use the adopted widgets.
    while (!m_atEnd.isEmpty())
        m_atEnd.takeLast()();
    // A widget adopted twice or deleted with its parent is deleted once.
    QList<QPointer<QWidget>> adopted;
    // All guards must exist before the first deletion. With a dialog, its child and the dialog
    // again in the list, deleting the dialog turns the other two guards null and the loop skips
    // them.
    for (QWidget* widget : std::as_const(m_adopted))
        adopted.append(widget);
    // Emptied before anything is deleted, so the destructor's second finish() finds no stale
    // pointers.
    m_adopted.clear();
    for (const QPointer<QWidget>& widget : std::as_const(adopted)) {
        if (widget) {
            widget->hide();
            delete widget.data();
        }
    }
}

bool UiStateCatalogue::add(const QString& key, const QString& state, Model model, Prepare prepare)
{
    const auto same = [&](const Entry& e) { return e.key == key && e.state == state; };
    // The pair has to be unique because together it names the picture. The first entry keeps its
    // prepare function, and each further attempt adds its name to m_duplicates once more.
    if (std::any_of(m_entries.cbegin(), m_entries.cend(), same)) {
        m_duplicates.append(key + QStringLiteral("--") + state);
        return false;
    }
    m_entries.append(Entry{key, state, model, std::move(prepare)});
    return true;
}

bool UiStateCatalogue::hasKey(const QString& key) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry& e) { return e.key == key; });
}

bool UiStateCatalogue::hasPage(int pageId) const
{
    // The closing dash keeps ids apart: for 20 the prefix is "page-20-", which does not match
    // "page-202-mixer".
    const QString prefix = QStringLiteral("page-%1-").arg(pageId);
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry& e) { return e.key.startsWith(prefix); });
}

QString UiStateCatalogue::pageKey(int pageId, const QString& name)
{
    // The id is filled in first and is only digits, so it cannot bring in a marker that the second
    // arg() would replace. 202 and "mixer" give "page-202-mixer".
    return QStringLiteral("page-%1-%2").arg(pageId).arg(name);
}

QString UiStateCatalogue::dialogKey(UiPopupFactory::Kind kind)
{
    return QStringLiteral("dialog-") + kindName(kind);
}

QString UiStateCatalogue::widgetKey(const QString& className)
{
    return QStringLiteral("widget-") + className;
}

QString UiStateCatalogue::kindName(UiPopupFactory::Kind kind)
{
    // These spellings end up in dialogKey() and so in picture names; changing one renames the
    // pictures. A value without a case falls through to its number, such as "Kind-1".
    switch (kind) {
    case UiPopupFactory::SettingsDialog: return QStringLiteral("SettingsDialog");
    case UiPopupFactory::Zd77Tutorial: return QStringLiteral("Zd77Tutorial");
    case UiPopupFactory::Zd77WhatsNew: return QStringLiteral("Zd77WhatsNew");
    case UiPopupFactory::Zd44Tutorial: return QStringLiteral("Zd44Tutorial");
    case UiPopupFactory::NewVersionNotice: return QStringLiteral("NewVersionNotice");
    case UiPopupFactory::AutoInstallHint: return QStringLiteral("AutoInstallHint");
    case UiPopupFactory::PackageInstallWindow: return QStringLiteral("PackageInstallWindow");
    case UiPopupFactory::ProfileImportWindow: return QStringLiteral("ProfileImportWindow");
    case UiPopupFactory::BusyPopup: return QStringLiteral("BusyPopup");
    case UiPopupFactory::CompanionInstaller: return QStringLiteral("CompanionInstaller");
    case UiPopupFactory::MultiDeviceMessage: return QStringLiteral("MultiDeviceMessage");
    case UiPopupFactory::AccountHint: return QStringLiteral("AccountHint");
    case UiPopupFactory::StoreInstallHint: return QStringLiteral("StoreInstallHint");
    case UiPopupFactory::StoreRemoveHint: return QStringLiteral("StoreRemoveHint");
    case UiPopupFactory::StoreNotExist: return QStringLiteral("StoreNotExist");
    case UiPopupFactory::StoreInvalid: return QStringLiteral("StoreInvalid");
    case UiPopupFactory::DriverActivationGuide: return QStringLiteral("DriverActivationGuide");
    case UiPopupFactory::PrivacyDialog: return QStringLiteral("PrivacyDialog");
    case UiPopupFactory::RestartMessage: return QStringLiteral("RestartMessage");
    case UiPopupFactory::PluginCtrlMenu: return QStringLiteral("PluginCtrlMenu");
    case UiPopupFactory::PastePluginError: return QStringLiteral("PastePluginError");
    case UiPopupFactory::StreamlabsTokenEntry: return QStringLiteral("StreamlabsTokenEntry");
    case UiPopupFactory::MultiActionLeave: return QStringLiteral("MultiActionLeave");
    case UiPopupFactory::SpotifyWarning: return QStringLiteral("SpotifyWarning");
    case UiPopupFactory::ProfileEventMessage: return QStringLiteral("ProfileEventMessage");
    case UiPopupFactory::ProfileActionMenu: return QStringLiteral("ProfileActionMenu");
    case UiPopupFactory::AudioRoutingTable: return QStringLiteral("AudioRoutingTable");
    }
    return QStringLiteral("Kind%1").arg(int(kind));
}

QList<UiPopupFactory::Kind> UiStateCatalogue::allKinds()
{
    // The enumeration runs from 0 without gaps; the factory names every kind
    // it has (its switch covers them all) and no other.
    const QString unknown = UiPopupFactory::toString(UiPopupFactory::Kind(-1));
    QList<UiPopupFactory::Kind> kinds;
    // The factory's text for -1 serves as the end mark, so with n kinds the loop stops at k == n.
    // It relies on one shared text for every unknown value: a gap in the enumeration would cut the
    // list short there.
    for (int k = 0; UiPopupFactory::toString(UiPopupFactory::Kind(k)) != unknown; ++k)
        kinds.append(UiPopupFactory::Kind(k));
    return kinds;
}

QString UiStateCatalogue::modelName(Model model)
{
    switch (model) {
    case Model::None: return QStringLiteral("none");
    case Model::Zd77: return QStringLiteral("zd77");
    case Model::Zd44: return QStringLiteral("zd44");
    }
    // Reached only by a number cast to Model that matches no enumerator.
    return QStringLiteral("none");
}
