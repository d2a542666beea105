// The download dialog: downloading at 45 %, failed with the retry button
// (its error dialog answered), completed for a companion installer after a
// download ("Install") and found on disk ("Update"), and completed for an
// update ("Open File"). The files come from a loopback server into the
// program's download folder.
//
// The update list with three rows (the first selected, its notes shown) and
// empty; the new-version notice optional and forced; the companion installer
// for Optivo and Aurelo.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/dialogs/DialogInternetError.h"
#include "ui/updates/DialogDeviceUpgrade.h"
#include "ui/updates/DialogDownloadManager.h"
#include "ui/updates/DialogNewVersionNotification.h"

#include "LoopbackHttpServer.h"
#include "OrvPaths.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;
using Type = DialogDownloadManager::DOWNLOAD_TYPE;

// The server of the files, made at the first state that needs it.
LoopbackHttpServer* server()
{
    // The initialiser runs once, at the first call. If listening fails, the null result is kept as
    // well, and later calls return it without another try.
    static LoopbackHttpServer* s = [] {
        // The application object becomes the parent, so it must exist before the first call, and
        // it deletes the server when it goes.
        auto* made = new LoopbackHttpServer(qApp);
        // The cast gives both returns of the lambda the same type; a bare nullptr would break the
        // deduction.
        if (!made->listen())
            return static_cast<LoopbackHttpServer*>(nullptr);
        // A route that never completes its reply keeps the dialog in its downloading state for as
        // long as the picture needs.
        LoopbackHttpServer::Route never;
        never.hang = true;
        made->setRoute(QStringLiteral("/dl/Corvalen_Update_1.2.0.0.dmg"), never);
        made->setRoute(QStringLiteral("/dl/Missing.zip"), 404, "gone");
        // The bytes are only filler: 180000 of one letter here and 240000 of another below. The
        // two files are never opened as packages.
        made->setRoute(QStringLiteral("/dl/Optivo_Setup.pkg"), 200, QByteArray(180000, 'o'));
        made->setRoute(QStringLiteral("/dl/Orvane_Corvalen_1.2.0.1.dmg"), 200, QByteArray(240000, 'u'));
        return made;
    }();
    return s;
}

// The callers clear or place files here before they make a dialog, so the name must be the last
// part of the address that the dialog is given.
QString inDownloads(const QString& name)
{
    return OrvPaths::path(OrvPaths::UserDownloads) + QLatin1Char('/') + name;
}

// Builds both addresses from one name: "Missing.zip" becomes /dl/Missing.zip and
// /dl/mirror/Missing.zip. The server has no route of its own for the second.
DialogDownloadManager* makeDialog(Context& ctx, Type type, const QString& name)
{
    // Checked before the dialog is made, since both addresses are asked from the server. Repeated
    // calls give the same object.
    if (!server()) {
        ctx.fail(QStringLiteral("the file server does not listen"));
        return nullptr;
    }
    auto* dialog = new DialogDownloadManager(nullptr, type, server()->url(QStringLiteral("/dl/") + name),
                                             server()->url(QStringLiteral("/dl/mirror/") + name));
    ctx.adopt(dialog);
    return dialog;
}

QWidget* downloading(Context& ctx)
{
    // A file left by an earlier run could be taken for a finished download. Removing one that does
    // not exist does no harm.
    QFile::remove(inDownloads(QStringLiteral("Corvalen_Update_1.2.0.0.dmg")));
    DialogDownloadManager* dialog =
        makeDialog(ctx, DialogDownloadManager::DOWNLOAD_SOFTWARE, QStringLiteral("Corvalen_Update_1.2.0.0.dmg"));
    if (!dialog)
        return nullptr;
    // The server holds the reply; the progress is the one a 45 % report gives.
    dialog->downloadInfo(45, QString(), QString(), QStringLiteral("4.5 Mb"), QStringLiteral("10.0 Mb"));
    return showState(dialog);
}

// Shows the dialog against the 404 route and waits for the retry button. The error dialog opens at
// a moment not known beforehand, so a timer looks for it while the waiting goes on.
QWidget* failed(Context& ctx)
{
    DialogDownloadManager* dialog = makeDialog(ctx, DialogDownloadManager::DOWNLOAD_OTHER, QStringLiteral("Missing.zip"));
    if (!dialog)
        return nullptr;
    showState(dialog);
    // The error dialog the failure opens is answered with OK.
    auto* answer = new QTimer(dialog);
    // The cast gives null when no modal window is open or when it is of another class, so such
    // ticks do nothing. Closing from a timer also works when the error dialog runs an event loop
    // of its own, since timers fire there too.
    QObject::connect(answer, &QTimer::timeout, dialog, [] {
        if (auto* error = qobject_cast<DialogInternetError*>(QApplication::activeModalWidget()))
            error->close();
    });
    answer->start(20);
    auto* retry = dialog->findChild<QPushButton*>(QStringLiteral("btnRefresh"));
    // The order of the test matters: a missing button fails at once, without a wait and without
    // being dereferenced.
    if (!retry || !Context::waitFor([retry] { return retry->isVisible(); }, 10000)) {
        ctx.fail(QStringLiteral("the download did not fail"));
        return nullptr;
    }
    // The button may appear while the error dialog is still open. The timer must keep running
    // through this wait, as it is what closes that dialog; it is stopped only afterwards.
    Context::waitFor([] { return QApplication::activeModalWidget() == nullptr; }, 2000);
    answer->stop();
    return dialog;
}

// Arranges the download folder first and then makes the dialog: with `onDisk` the file is there
// beforehand, otherwise it is cleared away so that a real download takes place. Both ways end in
// the same wait for the finished state.
QWidget* completed(Context& ctx, Type type, const QString& name, bool onDisk)
{
    if (onDisk) {
        // A file that is already there is kept with its content, for instance the one an earlier
        // download left. Otherwise an empty one is put in its place.
        if (!QFile::exists(inDownloads(name))) {
            QFile file(inDownloads(name));
            // The folder must exist before the open below, because QFile creates the file but not
            // its directories. The QFile object made before this has only stored the name.
            OrvPaths::ensure(OrvPaths::UserDownloads);
            if (!file.open(QIODevice::WriteOnly)) {
                ctx.fail(QStringLiteral("cannot place the file"));
                return nullptr;
            }
        }
    } else {
        // Without this, a file from an earlier run would turn the state into the one for a file
        // found on disk.
        QFile::remove(inDownloads(name));
    }
    DialogDownloadManager* dialog = makeDialog(ctx, type, name);
    if (!dialog)
        return nullptr;
    showState(dialog);
    // The wait ends as soon as the dialog reports that it is finished; the 10000 milliseconds are
    // only the limit.
    if (!Context::waitFor([dialog] { return dialog->isFinished(); }, 10000)) {
        ctx.fail(QStringLiteral("the download did not complete"));
        return nullptr;
    }
    return dialog;
}

QWidget* updateList(Context& ctx, bool withRows)
{
    auto* dialog = new DialogDeviceUpgrade(nullptr);
    ctx.adopt(dialog);
    dialog->setCurrentSoftwareVersion(QStringLiteral("1.1.2.73"));
    QList<SoftwareInfo> list;
    if (withRows) {
        // Each pair is a version and its notes, given to the dialog in this order.
        const char* const releases[][2] = {
            {"1.1.2.74", "Fixes:\n- The mixer page keeps its scroll position.\n- Faster start-up."},
            {"1.1.3.0", "New:\n- Knob profiles for the ZD44."},
            {"2.0.0.0", "A new panel editor."},
        };
        for (const auto& release : releases) {
            SoftwareInfo info;
            info.type = 1;
            info.name = QStringLiteral("Orvane Corvalen");
            info.version = QString::fromLatin1(release[0]);
            info.description = QString::fromLatin1(release[1]);
            list << info;
        }
    }
    // Called with an empty list too, so the empty state passes through the same set-up as the
    // filled one.
    dialog->setupUpgrade(list);
    return showState(dialog);
}

QWidget* newVersionNotice(Context& ctx, bool forced)
{
    // The factory's result has a more general type. The cast gives null both for no dialog and for
    // one of another class, so one test covers the two.
    auto* notice = qobject_cast<DialogNewVersionNotification*>(ctx.makeDialog(UiPopupFactory::NewVersionNotice));
    if (!notice) {
        ctx.fail(QStringLiteral("the notice is not the program's"));
        return nullptr;
    }
    notice->setupVersionInfo(forced, QStringLiteral("1.2.0.0"),
                             QStringLiteral("New:\n- Knob profiles for the ZD44.\n\nFixes:\n- Faster start-up."));
    return showState(notice);
}

} // namespace

void registerUpdatesStates(UiStateCatalogue& catalogue)
{
    const QString list = UiStateCatalogue::widgetKey(QStringLiteral("DialogDeviceUpgrade"));
    catalogue.add(list, QStringLiteral("three-rows"), Model::None, [](Context& ctx) { return updateList(ctx, true); });
    catalogue.add(list, QStringLiteral("empty"), Model::None, [](Context& ctx) { return updateList(ctx, false); });
    const QString notice = UiStateCatalogue::dialogKey(UiPopupFactory::NewVersionNotice);
    catalogue.add(notice, QStringLiteral("optional"), Model::None,
                  [](Context& ctx) { return newVersionNotice(ctx, false); });
    catalogue.add(notice, QStringLiteral("forced"), Model::None, [](Context& ctx) { return newVersionNotice(ctx, true); });
    const QString companion = UiStateCatalogue::dialogKey(UiPopupFactory::CompanionInstaller);
    // This state and the next differ only in the number passed to the factory, 1 here and 2 there.
    catalogue.add(companion, QStringLiteral("optivo"), Model::None, [](Context& ctx) {
        return showState(ctx.makeDialog(UiPopupFactory::CompanionInstaller, {nullptr, 1, QString()}));
    });
    // One dialog for every companion; only its Install asks for another.
    catalogue.add(companion, QStringLiteral("aurelo-as-optivo"), Model::None, [](Context& ctx) {
        return showState(ctx.makeDialog(UiPopupFactory::CompanionInstaller, {nullptr, 2, QString()}));
    });

    const QString key = UiStateCatalogue::widgetKey(QStringLiteral("DialogDownloadManager"));
    catalogue.add(key, QStringLiteral("downloading-45"), Model::None, [](Context& ctx) { return downloading(ctx); });
    catalogue.add(key, QStringLiteral("failed-retry"), Model::None, [](Context& ctx) { return failed(ctx); });
    // Shares its file with the state after it. Each arranges the file for itself before its dialog
    // is made, so the two can run in either order.
    catalogue.add(key, QStringLiteral("companion-install"), Model::None, [](Context& ctx) {
        return completed(ctx, DialogDownloadManager::DOWNLOAD_ECOSYSTEM, QStringLiteral("Optivo_Setup.pkg"), false);
    });
    catalogue.add(key, QStringLiteral("companion-on-disk"), Model::None, [](Context& ctx) {
        return completed(ctx, DialogDownloadManager::DOWNLOAD_ECOSYSTEM, QStringLiteral("Optivo_Setup.pkg"), true);
    });
    // The same path as the companion download, with the software type and a different file; the
    // type is what leads to the other button text.
    catalogue.add(key, QStringLiteral("update-open-file"), Model::None, [](Context& ctx) {
        return completed(ctx, DialogDownloadManager::DOWNLOAD_SOFTWARE, QStringLiteral("Orvane_Corvalen_1.2.0.1.dmg"), false);
    });
}
