// The uninstaller's windows and its button, each with the uninstaller's own
// translation installed for the state and removed afterwards: the uninstall
// window with either choice, with the driver failure and with what a link
// put in the way of the removal kept (in each language, and with a long
// path), the consent window
// in English and Traditional Chinese, and the three-part image button in its
// four faces.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ByPushButton.h"
#include "GaWindow.h"
#include "UninstallWindow.h"
#include "Uninstaller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

// Kept at global scope because Q_INIT_RESOURCE declares an external function, and inside a
// namespace that declaration would name a function that does not exist, so the link would fail.
static void initUninstallerResources()
{
    Q_INIT_RESOURCE(uninstaller);
}

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// Installs the uninstaller's translation of `file` for the state.
bool translate(Context& ctx, const char* file)
{
    // On the heap, as it has to outlive this call: an installed translator is used for each lookup
    // until it is removed. The end function below is what frees it.
    auto* translator = new QTranslator;
    // The macro is a string literal, so the compiler joins it with the slash, and only the file
    // name is added at run time.
    if (!translator->load(QStringLiteral(ORV_UNINSTALLER_RESOURCES "/") + QLatin1String(file))) {
        // Nothing is installed or registered for the end yet, so this path frees the translator
        // itself.
        delete translator;
        ctx.fail(QStringLiteral("the uninstaller's translation %1 is missing").arg(QLatin1String(file)));
        return false;
    }
    // Callers do this before they build a window, so that texts looked up during construction
    // already come from this file. Qt searches the translator installed last first.
    QCoreApplication::installTranslator(translator);
    ctx.atEnd([translator] {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    // A click that would end the program ends nothing here.
    Uninstaller::setExitFunction([](int) {});
    // Puts back a function that really leaves the event loop with the given status, so the
    // do-nothing one above lasts only for this state.
    ctx.atEnd([] { Uninstaller::setExitFunction([](int status) { QCoreApplication::exit(status); }); });
    return true;
}

// Builds the window and brings it to the wanted state by clicks, as a user would; nullptr means
// that the state could not be reached. Without `driverFailed` the confirming button is not
// clicked, so the picture shows only the choice.
QWidget* uninstallWindow(Context& ctx, bool removeAll, bool driverFailed)
{
    if (!translate(ctx, "en-US.qm"))
        return nullptr;
    auto* window = new UninstallWindow;
    // Handed over straight after construction; the early returns below therefore carry no delete
    // of their own.
    ctx.adopt(window);
    window->show();
    if (removeAll) {
        auto* all = namedChild<QLabel>(window, "lblRemoveAll");
        if (!all)
            return nullptr;
        QTest::mouseClick(all, Qt::LeftButton);
    }
    if (driverFailed) {
        // An install folder whose driver installer fails.
        auto dir = std::make_shared<QTemporaryDir>();
        // The programs go into an "app" folder below the directory that ORV_INSTALL_ROOT will
        // name.
        const QString app = dir->filePath(QStringLiteral("app"));
        QDir().mkpath(app);
        // The same two-line script stands in for all three programs. Its exit status of 1 is the
        // failure that the window has to report.
        for (const char* name : {"Orvane Corvalen", "CorvalenUninstaller", "ZD77Installer"}) {
            QFile f(app + QLatin1Char('/') + QLatin1String(name));
            if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\nexit 1\n") < 0) {
                ctx.fail(QStringLiteral("cannot write %1").arg(f.fileName()));
                return nullptr;
            }
            f.close();
            // A script started by its path needs the execute bit, which a newly created file does
            // not have.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // The environment belongs to the whole process, so the earlier value is kept to be put
        // back after the click.
        const QByteArray before = qgetenv("ORV_INSTALL_ROOT");
        qputenv("ORV_INSTALL_ROOT", dir->path().toUtf8());
        auto* confirm = namedChild<QPushButton>(window, "btnLeftMessage");
        auto* error = namedChild<QLabel>(window, "lblUninstallError");
        if (!confirm || !error)
            return nullptr;
        // The click is delivered before this call returns, and the variable is put back right
        // after it. This relies on the button's handler having done its work by then.
        QTest::mouseClick(confirm, Qt::LeftButton);
        if (before.isEmpty())
            qunsetenv("ORV_INSTALL_ROOT");
        else
            qputenv("ORV_INSTALL_ROOT", before);
        // The empty function exists for its capture: the copy of the pointer keeps the install
        // folder on disk until the state ends.
        ctx.atEnd([dir] {});
        // A label counts as visible only when its window is shown too, which is why the window was
        // shown before the clicks.
        if (!error->isVisible()) {
            ctx.fail(QStringLiteral("the driver failure did not show"));
            return nullptr;
        }
    }
    return window;
}

// The complete removal, after a driver installer that put a link in place of
// the data and the settings folder of a home of the state's own: the window
// names what is still there, in the language of `file`; with `longData` the
// data folder lies deeper in the home under long names (fixed, so that the
// picture is the same every run), too long for one line of the window.
QWidget* notAllRemoved(Context& ctx, const char* file, bool longData)
{
    if (!translate(ctx, file))
        return nullptr;
    auto dir = std::make_shared<QTemporaryDir>();
    // Registered before the first early return, so the folder's lifetime is the same whether the
    // state succeeds or fails.
    ctx.atEnd([dir] {});
    const QString root = dir->filePath(QStringLiteral("Orvane Corvalen"));
    const QString home = dir->filePath(QStringLiteral("home"));
    const QString config = home + QStringLiteral("/.config");
    // The short form ends in home/.local/share, the long one in home/Synced with the backup
    // disk/application data of this computer/share. Either can serve because XDG_DATA_HOME is set
    // to it below.
    const QString data = longData ? home
                                        + QStringLiteral("/Synced with the backup disk/application data of this "
                                                         "computer/share")
                                  : home + QStringLiteral("/.local/share");
    QDir().mkpath(root + QStringLiteral("/app"));
    QDir().mkpath(config + QStringLiteral("/Orvane Vantor"));
    QDir().mkpath(data + QStringLiteral("/Orvane Corvalen"));
    // The installer script does not touch this one, so it stays an ordinary folder beside the one
    // that becomes a link.
    QDir().mkpath(data + QStringLiteral("/Orvane Vantor/Logs"));
    // Only the installer has a script for content. In the data home it renames "Orvane Corvalen"
    // to "moved" and puts a link of the old name to it; in the configuration home it does the same
    // with "Orvane Vantor". A failure in the first step ends it with 1, otherwise the second step
    // gives the exit status. Both paths come from the environment, so the variables must be set
    // before it is started.
    const QList<QPair<const char*, QByteArray>> files{{"Orvane Corvalen", "program"},
                                                      {"CorvalenUninstaller", "program"},
                                                      {"ZD77Installer",
                                                       "#!/bin/sh\n"
                                                       "cd \"$XDG_DATA_HOME\" && mv \"Orvane Corvalen\" moved && "
                                                       "ln -s \"$PWD/moved\" \"Orvane Corvalen\" || exit 1\n"
                                                       "cd \"$XDG_CONFIG_HOME\" && mv \"Orvane Vantor\" moved && "
                                                       "ln -s \"$PWD/moved\" \"Orvane Vantor\"\n"}};
    for (const auto& [name, bytes] : files) {
        QFile f(root + QStringLiteral("/app/") + QLatin1String(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0) {
            ctx.fail(QStringLiteral("cannot write %1").arg(f.fileName()));
            return nullptr;
        }
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    auto* window = new UninstallWindow;
    ctx.adopt(window);
    window->show();
    auto* all = namedChild<QLabel>(window, "lblRemoveAll");
    auto* confirm = namedChild<QPushButton>(window, "btnLeftMessage");
    auto* error = namedChild<QLabel>(window, "lblUninstallError");
    // The children are checked before the environment is changed, so this return has nothing to
    // put back.
    if (!all || !confirm || !error)
        return nullptr;
    QTest::mouseClick(all, Qt::LeftButton);
    // `saved` is filled in the same order, and the restoring loop pairs the two lists by index.
    const QList<QByteArray> names{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "ORV_INSTALL_ROOT"};
    QList<QByteArray> saved;
    for (const QByteArray& name : names)
        saved << qgetenv(name.constData());
    // encodeName gives the bytes the file system uses for a path, which is the form a child
    // process expects in its environment.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("ORV_INSTALL_ROOT", QFile::encodeName(root));
    // All four variables must point into the temporary folder by now: paths that the removal or
    // the script takes from them then stay inside it and do not reach the home of whoever runs the
    // program.
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Done before the result is checked, so the failure return below leaves the environment
    // restored as well. A null array means that the variable was not set; one set to an empty
    // value comes back as empty.
    for (int i = 0; i < names.size(); ++i)
        if (saved[i].isNull())
            qunsetenv(names[i].constData());
        else
            qputenv(names[i].constData(), saved[i]);
    if (!error->isVisible()) {
        ctx.fail(QStringLiteral("what the removal kept did not show"));
        return nullptr;
    }
    return window;
}

// Nothing is clicked here: the picture is the window as it first opens, and only the language
// differs between its states.
QWidget* consentWindow(Context& ctx, const char* file)
{
    if (!translate(ctx, file))
        return nullptr;
    auto* window = new GaWindow;
    ctx.adopt(window);
    window->show();
    return window;
}

// Puts one button on a dark holder and drives it with events. A `state` that matches none of the
// names below, such as "normal", leaves the button untouched.
QWidget* button(Context& ctx, const QString& state)
{
    if (!translate(ctx, "en-US.qm"))
        return nullptr;
    auto* holder = new QWidget;
    // With no selector the rule holds for the holder and is passed on to its children. The
    // layout's margins of 10 leave a dark border around the button.
    holder->setStyleSheet(QStringLiteral("background-color: rgb(50, 50, 50);"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* b = new ByPushButton(holder);
    // Minimum and maximum together fix the height at 30, while the width may grow beyond 80 for a
    // longer text.
    b->setMinimumSize(80, 30);
    b->setMaximumHeight(30);
    // Looked up in the window's own translation context, so the translator must be installed
    // already; without a match the key itself would be the text.
    b->setText(QCoreApplication::translate("UninstallWindow", "LAB_OK"));
    layout->addWidget(b);
    ctx.adopt(holder);
    holder->show();
    // The event is sent straight to the button, so the face does not depend on where the real
    // pointer is. The disabled face gets it too, and is disabled only afterwards.
    if (state == QLatin1String("hover") || state == QLatin1String("disabled")) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &enter);
    }
    // There is no matching release, so the button is still held down when the picture is taken.
    if (state == QLatin1String("pressed"))
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    if (state == QLatin1String("disabled"))
        b->setEnabled(false);
    return holder;
}

} // namespace

void registerUninstallerStates(UiStateCatalogue& catalogue)
{
    // Comes before the states are added, as building any of them starts with loading a
    // translation.
    initUninstallerResources();
    const QString uninstall = UiStateCatalogue::widgetKey(QStringLiteral("UninstallWindow"));
    catalogue.add(uninstall, QStringLiteral("app-only"), Model::None,
                  [](Context& ctx) { return uninstallWindow(ctx, false, false); });
    catalogue.add(uninstall, QStringLiteral("all"), Model::None,
                  [](Context& ctx) { return uninstallWindow(ctx, true, false); });
    catalogue.add(uninstall, QStringLiteral("driver-failed"), Model::None,
                  [](Context& ctx) { return uninstallWindow(ctx, false, true); });
    catalogue.add(uninstall, QStringLiteral("not-all-removed"), Model::None,
                  [](Context& ctx) { return notAllRemoved(ctx, "en-US.qm", false); });
    catalogue.add(uninstall, QStringLiteral("not-all-removed-long-path"), Model::None,
                  [](Context& ctx) { return notAllRemoved(ctx, "en-US.qm", true); });
    for (const char* language : {"ja-JP", "ko-KR", "zh-TW"}) {
        // Turns "ja-JP" into "ja-JP.qm". The lambda captures the array by value, so the pointer it
        // passes on stays valid for as long as the lambda itself.
        const QByteArray file = QByteArray(language) + ".qm";
        catalogue.add(uninstall, QStringLiteral("not-all-removed-") + QLatin1String(language), Model::None,
                      [file](Context& ctx) { return notAllRemoved(ctx, file.constData(), false); });
    }
    const QString consent = UiStateCatalogue::widgetKey(QStringLiteral("GaWindow"));
    catalogue.add(consent, QStringLiteral("english"), Model::None,
                  [](Context& ctx) { return consentWindow(ctx, "en-US.qm"); });
    catalogue.add(consent, QStringLiteral("zh-TW"), Model::None,
                  [](Context& ctx) { return consentWindow(ctx, "zh-TW.qm"); });
    const QString buttonKey = UiStateCatalogue::widgetKey(QStringLiteral("ByPushButton"));
    for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
        // One string is both the name in the catalogue and the value that `button` compares, so
        // renaming a state here also changes which face is drawn.
        const QString name = QString::fromLatin1(state);
        catalogue.add(buttonKey, name, Model::None, [name](Context& ctx) { return button(ctx, name); });
    }
}
