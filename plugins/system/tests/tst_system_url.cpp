// The open-website action: its default report, the preset rule, the
// address field, the update-settings answer, and the trigger, handed to the
// desktop's opener (a recording xdg-open first on the PATH): web and mail
// addresses open as typed, "@" opens "https://" and then presses
// Command+Shift+H, any other address opens nothing.

#include "SystemActionTestSupport.h"

#include "KeyEventPoster.h"
#include "OrvClock.h"
#include "url/PluginOpenUrl.h"
#include "url/WidgetPluginOpenUrl.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace SystemTest;

namespace {

const QString kCategory = QStringLiteral("com.orvane.system.openurl");

std::unique_ptr<PluginOpenUrl> urlAction(const QJsonObject& settings = QJsonObject(), bool actionMode = false)
{
    std::unique_ptr<PluginOpenUrl> action(static_cast<PluginOpenUrl*>(make(kCategory, actionMode).release()));
    if (action)
        action->init(QStringLiteral("url-id"), settings);
    return action;
}

QJsonObject stored(const QString& address)
{
    return QJsonObject{{"payload", QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Site"}}, {"Url", address}}}};
}

using Event = KeyEventPoster::Event;

} // namespace

class TestSystemUrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void defaultInitReportsTheDefaults();
    void presetNeedsTitleAndUrl_data();
    void presetNeedsTitleAndUrl();
    void v1KeepsEveryTitle();
    void updateSettingsIsAnswered();
    void addressFieldReportsEveryEdit();
    void actionModeLeavesTheAddressEditable();
    void triggerOpens_data();
    void triggerOpens();
    void homePageOpensTheBrowserThenPressesTheKeys();

private:
    // The addresses the recording xdg-open got, one per start.
    QStringList opened() const;
    bool waitForOpened(int count) const;

    QTemporaryDir m_dir;
};

void TestSystemUrl::initTestCase()
{
    OrvClock::setScale(0.2);
    QVERIFY(m_dir.isValid());
    // A recording opener in place of the desktop's.
    QFile opener(m_dir.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> \"$ORV_OPENED\"\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + qgetenv("PATH"));
}

void TestSystemUrl::init()
{
    const QString record = m_dir.filePath(QStringLiteral("opened-%1.txt").arg(QTest::currentTestFunction()));
    qputenv("ORV_OPENED", QFile::encodeName(record + QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' '))));
}

QStringList TestSystemUrl::opened() const
{
    QFile file(QFile::decodeName(qgetenv("ORV_OPENED")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TestSystemUrl::waitForOpened(int count) const
{
    return QTest::qWaitFor([&] { return opened().size() >= count; }, 10000);
}

void TestSystemUrl::defaultInitReportsTheDefaults()
{
    auto probe = make(kCategory);
    Reports reports(probe.get());
    QVERIFY(probe->init(QStringLiteral("url-id"), QJsonObject()));
    QCOMPARE(reports.count(), 1);
    QVERIFY(reports.isSetSettings(0, QStringLiteral("url-id")));
    const QJsonObject payload = reports.payload(0);
    QCOMPARE(payload.value("titlelist").toArray(), QJsonArray{"URL"});
    QCOMPARE(payload.value("iconlist").toArray(), QJsonArray{":/SystemActions/images/mainpage_btn_url.png"});
    QCOMPARE(payload.value("Url").toString(), QStringLiteral("https://www.orvane.com"));
    QCOMPARE(payload.value("actionTitle").toString(), QStringLiteral("URL"));
    QCOMPARE(probe->actionIconFilePath(), QStringLiteral("URL"));
}

void TestSystemUrl::presetNeedsTitleAndUrl_data()
{
    QTest::addColumn<QJsonObject>("preset");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("reports");
    QTest::newRow("title and url") << QJsonObject{{"title", "Docs"}, {"url", "https://docs.example"}, {"icon", "/i.png"}}
                                   << QStringLiteral("https://docs.example") << 0;
    QTest::newRow("no url") << QJsonObject{{"title", "Docs"}} << QStringLiteral("https://www.orvane.com") << 1;
    QTest::newRow("no title") << QJsonObject{{"url", "https://docs.example"}} << QStringLiteral("https://www.orvane.com") << 1;
}

void TestSystemUrl::presetNeedsTitleAndUrl()
{
    QFETCH(QJsonObject, preset);
    QFETCH(QString, url);
    QFETCH(int, reports);
    auto probe = make(kCategory);
    Reports sent(probe.get());
    QVERIFY(probe->init(QStringLiteral("url-id"), QJsonObject{{"preset", preset}}));
    auto* action = static_cast<PluginOpenUrl*>(probe.get());
    QCOMPARE(action->urlRecord().url, url);
    QCOMPARE(sent.count(), reports);
    QCOMPARE(action->panel()->url(), url);
}

void TestSystemUrl::v1KeepsEveryTitle()
{
    auto action = urlAction(QJsonObject{{"payload", QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"A", "B", "C"}}, {"Url", "x"}}}});
    QCOMPARE(action->urlRecord().toJson().value("titlelist").toArray(), (QJsonArray{"A", "B", "C"}));
    QCOMPARE(action->actionTitle(), QStringLiteral("A"));
    Reports reports(action.get());
    QLineEdit* title = titleEdit(action->propertyWidget());
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Z"));
    QCOMPARE(reports.last().value("titlelist").toArray(), (QJsonArray{"Z", "B", "C"}));
}

void TestSystemUrl::updateSettingsIsAnswered()
{
    auto action = urlAction(stored(QStringLiteral("https://a.example")));
    Reports reports(action.get());
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.update.settings")), out, 1);
    QCOMPARE(out, (QJsonObject{{"settings", action->urlRecord().toJson()}, {"success", true}}));
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.last(), action->urlRecord().toJson());
}

void TestSystemUrl::addressFieldReportsEveryEdit()
{
    auto action = urlAction(stored(QStringLiteral("https://a.example")));
    Reports reports(action.get());
    auto* field = action->propertyWidget()->findChild<QLineEdit*>(QStringLiteral("txtEditPluginURL"));
    QVERIFY(field);
    QCOMPARE(field->text(), QStringLiteral("https://a.example"));
    QTest::keyClicks(field, QStringLiteral("/b"));
    QCOMPARE(reports.count(), 2);
    QCOMPARE(reports.last().value("Url").toString(), QStringLiteral("https://a.example/b"));
}

void TestSystemUrl::actionModeLeavesTheAddressEditable()
{
    auto action = urlAction(stored(QStringLiteral("https://a.example")), true);
    QVERIFY(titleEdit(action->propertyWidget())->isReadOnly());
    auto* field = action->propertyWidget()->findChild<QLineEdit*>(QStringLiteral("txtEditPluginURL"));
    QVERIFY(!field->isReadOnly());
}

void TestSystemUrl::triggerOpens_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("handed");  // the opener's argument; empty: nothing opens
    QTest::newRow("https with path and query") << "https://example.test/a?b=1" << "https://example.test/a?b=1";
    QTest::newRow("http in capitals") << "HTTP://example.test/" << "http://example.test/";
    QTest::newRow("mailto") << "mailto:a@b.example" << "mailto:a@b.example";
    QTest::newRow("bare e-mail address") << "a@b.example" << "mailto:a@b.example";
    // As typed it would read as an option of the opener.
    QTest::newRow("bare e-mail address beginning with -") << "-x@example.com" << "mailto:-x@example.com";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("own scheme") << "corvalen://package/install/x" << "";
    QTest::newRow("custom scheme") << "steam://run/1" << "";
    QTest::newRow("bare host") << "www.example.test" << "";
    QTest::newRow("option") << "--help" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSystemUrl::triggerOpens()
{
    QFETCH(QString, address);
    QFETCH(QString, handed);
    const bool opens = !handed.isEmpty();
    auto action = urlAction(stored(address));
    Reports reports(action.get());
    KeyEventRecorder recorder;
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    // A web address after it, so that a refused one is known not to have
    // started anything once that one is in.
    auto next = urlAction(stored(QStringLiteral("https://after.example")));
    next->onAppTriggeredEvent(QJsonObject());
    QVERIFY(waitForOpened(opens ? 2 : 1));
    QTest::qWait(100);
    QStringList expected;
    if (opens)
        expected << QStringLiteral("1:") + handed;
    expected << QStringLiteral("1:https://after.example");
    QCOMPARE(opened(), expected);
    QVERIFY(recorder.events().isEmpty());
    QCOMPARE(out, QJsonObject());
    QCOMPARE(reports.count(), 0);
    // The payload keeps the address as typed.
    QCOMPARE(action->urlRecord().url, address);
}

void TestSystemUrl::homePageOpensTheBrowserThenPressesTheKeys()
{
    auto action = urlAction(stored(QStringLiteral("@")));
    KeyEventRecorder recorder;
    action->onAppTriggeredEvent(QJsonObject());
    QCOMPARE(recorder.events(),
             (QList<Event>{{4, true, KeyEventPoster::kCommandFlag | KeyEventPoster::kShiftFlag, 0, -1}, {4, false, 0, 0, -1}}));
    QVERIFY(waitForOpened(1));
    QCOMPARE(opened(), QStringList{QStringLiteral("1:https://")});
}

QTEST_MAIN(TestSystemUrl)
#include "tst_system_url.moc"
