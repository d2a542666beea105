// libSystemActions as the application loads it: opened from the delivered
// folder (build/Frameworks) by the application's loader with a real dlopen,
// its manifest, versions, titles, actions and tasks.

#include "plugins/builtin/BuiltInRuntimeLoader.h"

#include "KXPlugin.h"

#include <QtCore/QStandardPaths>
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
    QTest::newRow("window control: not built yet") << "com.orvane.system.windowscontrol" << false;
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

QTEST_MAIN(TestSystemLibrary)
#include "tst_system_library.moc"
