// libSystemActions as the application loads it: opened from the delivered
// folder (build/Frameworks) by the application's loader with a real dlopen,
// its manifest, versions, titles, actions and tasks.

#include "plugins/builtin/BuiltInRuntimeLoader.h"

#include "KXPlugin.h"
#include "OrvClock.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <QtCore/QLibrary>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

class TestSystemLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifestVersionsAndTitles();
    void makeWidget_data();
    void makeWidget();
    void tasksLeaveTheReplyAlone();
    void twoLoadersShareTheLibrary();
    void doesNotLoadWithoutTheWindowControlLibrary();
    void unloadRightAfterTypingText();

private:
    std::unique_ptr<BuiltInRuntimeLoader> m_loader;
};

void TestSystemLibrary::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_loader = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("SystemActions"), QStringLiteral("com.orvane.system"));
    QVERIFY(m_loader->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    m_loader->setup(0, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), 0);
}

void TestSystemLibrary::cleanupTestCase()
{
    m_loader.reset();
}

void TestSystemLibrary::manifestVersionsAndTitles()
{
    QCOMPARE(m_loader->getVersionCode(), 20);
    QCOMPARE(m_loader->getVersionName(), QStringLiteral("1.0.10"));

    const BuiltInSystemPrivate::PackageInfo info = m_loader->getPackageInfo();
    QCOMPARE(info.category, QStringLiteral("com.orvane.system"));
    QCOMPARE(info.library.source, QStringLiteral("SystemActions"));
    QStringList categories;
    for (const BuiltInSystemPrivate::WidgetInfo& w : info.subnode) {
        categories.append(w.category);
        QCOMPARE(w.type, QStringLiteral("hotkey"));
        QVERIFY(w.supportMultiAction);
        // Every sidebar icon is in the library's resources.
        QVERIFY2(QFile::exists(w.menu_icon), qPrintable(w.menu_icon));
    }
    QCOMPARE(categories, (QStringList{"com.orvane.system.openurl", "com.orvane.system.openapp",
                                      "com.orvane.system.hotkey", "com.orvane.system.multimedia",
                                      "com.orvane.system.text", "com.orvane.system.windowscontrol"}));

    // Six titles, translated by the library's own en_US file; the media
    // keys' title is the application's.
    QMap<QString, QString> titles;
    m_loader->installMapping(titles);
    QCOMPARE(titles,
             (QMap<QString, QString>{{"LAB_SIDEBAR_GROUP_SYSTEM", "System"},
                                     {"LAB_SIDEBAR_SYSTEM_SWITCH_M1_M2", "Website"},
                                     {"LAB_SIDEBAR_SYSTEM_APP_FILE", "App/File"},
                                     {"LAB_SIDEBAR_SYSTEM_HOTKEY", "Hotkey"},
                                     {"LAB_SIDEBAR_SYSTEM_TEXT", "Text"},
                                     {"LAB_TITLE_SYS_WINDOWCONTROL", "Window Control"}}));
    // The panels' texts come with it.
    QCOMPARE(QCoreApplication::translate("WidgetPluginInputText", "LAB_PLUGIN_PRESS_ENTER"),
             QStringLiteral("Press Enter to send message"));
    QCOMPARE(QCoreApplication::translate("WidgetPluginWindowsControl", "LAB_WINDOWCONTROL_ACTION_RESIZE"),
             QStringLiteral("Change Size and Position"));
}

void TestSystemLibrary::makeWidget_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("made");
    QTest::newRow("type text") << "com.orvane.system.text" << true;
    QTest::newRow("open website") << "com.orvane.system.openurl" << true;
    QTest::newRow("open application") << "com.orvane.system.openapp" << true;
    QTest::newRow("send hot-key") << "com.orvane.system.hotkey" << true;
    QTest::newRow("media keys") << "com.orvane.system.multimedia" << true;
    QTest::newRow("window control") << "com.orvane.system.windowscontrol" << true;
    QTest::newRow("other letter case") << "com.orvane.system.TEXT" << false;
    QTest::newRow("multi-action") << "com.orvane.system.multiaction" << false;
    QTest::newRow("unknown") << "com.orvane.system" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSystemLibrary::makeWidget()
{
    QFETCH(QString, category);
    QFETCH(bool, made);
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(category, 0));
    QCOMPARE(action != nullptr, made);
    if (!action)
        return;
    QCOMPARE(action->m_category, category);
    QVERIFY(action->init(QStringLiteral("lib-id"), QJsonObject()));
    QVERIFY(!action->actionTitle().isEmpty());
    QVERIFY(action->pluginWidget());
    QCOMPARE(action->pluginWidget()->size(), QSize(150, 108));
    QVERIFY(action->propertyWidget());
    // The face draws its title over rows 72 to 101 of its picture: the
    // library's own picture keeps that band empty.
    auto* icon = action->pluginWidget()->findChild<QLabel*>(QStringLiteral("lblIcon"));
    QVERIFY(icon);
    const QImage picture = icon->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(150, 108));
    const QColor ground = picture.pixelColor(1, 1);
    int drawn = 0;
    for (int y = 74; y < 104; ++y) {
        for (int x = 4; x < 146; ++x) {
            const QColor c = picture.pixelColor(x, y);
            drawn += qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) + qAbs(c.blue() - ground.blue()) +
                         qAbs(c.alpha() - ground.alpha()) >
                     60;
        }
    }
    QCOMPARE(drawn, 0);
}

void TestSystemLibrary::tasksLeaveTheReplyAlone()
{
    const QJsonObject given{{QStringLiteral("result"), 7}};
    QJsonObject reply = given;
    m_loader->executeTask(QJsonObject{{QStringLiteral("task"), QStringLiteral("any")}}, reply);
    QCOMPARE(reply, given);
}

// Two plug-in systems (two controllers) each load the library: the one that
// goes first leaves the other's library object working.
void TestSystemLibrary::twoLoadersShareTheLibrary()
{
    auto second = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("SystemActions"), QStringLiteral("com.orvane.system"));
    QVERIFY(second->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    second->unload();
    second.reset();
    QCOMPARE(m_loader->getPackageInfo().subnode.size(), 6);
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(QStringLiteral("com.orvane.system.text"), 0));
    QVERIFY(action);
    QVERIFY(action->init(QStringLiteral("after"), QJsonObject()));
}

// The plug-in library links libVantorWindowControl.so and finds it beside
// itself only: a copy in a folder without it is refused by the dynamic loader.
void TestSystemLibrary::doesNotLoadWithoutTheWindowControlLibrary()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString frameworks = QStringLiteral(ORV_FRAMEWORKS_DIR);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Frameworks")));
    // The library's other private neighbours stay reachable.
    QVERIFY(QFile::link(QDir(frameworks).absoluteFilePath(QStringLiteral("../platform")),
                        dir.filePath(QStringLiteral("platform"))));
    const QString copy = dir.filePath(QStringLiteral("Frameworks/libSystemActions.so"));
    QVERIFY(QFile::copy(frameworks + QStringLiteral("/libSystemActions.so"), copy));
    // In a process of its own: this one has the library loaded already.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--try-load"), copy});
    QVERIFY(child.waitForFinished(30000));
    const QString message = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitCode(), 1);
    QVERIFY2(message.contains(QStringLiteral("libVantorWindowControl.so: cannot open shared object file")),
             qPrintable(message));
}

// The type-text action gives the clipboard back a while after a trigger. An
// action deleted and its library unloaded before then must leave nothing of
// the library behind: in a process of its own, where no other loader keeps
// the file loaded, the event loop runs on past the restore's delay.
void TestSystemLibrary::unloadRightAfterTypingText()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--unload-after-text")});
    QVERIFY(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(output));
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(output.contains(QStringLiteral("unloaded and past the delay")), qPrintable(output));
}

namespace {

int unloadAfterText(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    auto loader = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("SystemActions"), QStringLiteral("com.orvane.system"));
    if (!loader->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)))
        return 2;
    loader->setup(0, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), 0);
    std::unique_ptr<KXPlugin> action(loader->makeWidget(QStringLiteral("com.orvane.system.text"), 0));
    if (!action || !action->init(QStringLiteral("lib-id"), QJsonObject()))
        return 3;
    action->onAppTriggeredEvent(QJsonObject());
    action.reset();
    loader->unload();
    loader.reset();
    // Well past the clipboard's 300 ms.
    QTest::qWait(int(OrvClock::scaled(300)) + 700);
    std::printf("unloaded and past the delay\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

// "--try-load <file>": opens the file with the dynamic loader and prints
// its message (status 1) or "loaded" (status 0).
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--try-load") == 0) {
        void* handle = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
        std::printf("%s\n", handle ? "loaded" : dlerror());
        return handle ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--unload-after-text") == 0)
        return unloadAfterText(argc, argv);
    QApplication app(argc, argv);
    TestSystemLibrary test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_system_library.moc"
