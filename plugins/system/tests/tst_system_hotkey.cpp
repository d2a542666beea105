// The send-hot-key action: its stored forms, the posting of hot-key texts
// (each key-down followed by its key-up), the reply, and the recorder panel
// driven by key events.

#include "SystemActionTestSupport.h"

#include "KeyEventPoster.h"
#include "hotkey/PluginInputHotkey.h"
#include "hotkey/WidgetPluginInputHotkey.h"

#include <QtCore/QTranslator>
#include <QtTest/QtTest>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLineEdit>

using namespace SystemTest;

namespace {

const QString kCategory = QStringLiteral("com.orvane.system.hotkey");

std::unique_ptr<PluginInputHotkey> hotkeyAction(const QJsonObject& settings = QJsonObject())
{
    std::unique_ptr<PluginInputHotkey> action(static_cast<PluginInputHotkey*>(make(kCategory).release()));
    if (action)
        action->init(QStringLiteral("hotkey-id"), settings);
    return action;
}

QJsonObject stored(const QString& hotkey)
{
    return QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendHotkey", hotkey}}}};
}

using Event = KeyEventPoster::Event;

} // namespace

class TestSystemHotkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultsReportNothing();
    void storedForms_data();
    void storedForms();
    void triggerPostsDownThenUp_data();
    void triggerPostsDownThenUp();
    void replyAndKeyEventsPostNothing();

    void shiftSymbolIsStoredAtOnce();
    void autoRepeatReportsAgain();
    void otherKeysAreStoredAtTheEndOfEditing();
    void onlyTheFirstCombinationIsKept();
    void emptyRecordingStoresNothing();
    void refreshWithEmptyTextKeepsPlaceholderAndFocus();
};

void TestSystemHotkey::initTestCase()
{
    // The plug-in's English texts, as the application installs them.
    static QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/SystemActions/language_en_US.qm")));
    QCoreApplication::installTranslator(&translator);
}

void TestSystemHotkey::defaultsReportNothing()
{
    auto probe = make(kCategory);
    QVERIFY(probe);
    QCOMPARE(probe->m_category, kCategory);
    Reports reports(probe.get());
    QVERIFY(probe->init(QStringLiteral("hotkey-id"), QJsonObject()));
    auto* action = static_cast<PluginInputHotkey*>(probe.get());
    const QJsonObject json = action->hotkeyRecord().toJson();
    QCOMPARE(json.value("SendHotkey").toString(), QString());
    QCOMPARE(json.value("actionTitle").toString(), QStringLiteral("Hotkey"));
    QCOMPARE(json.value("titlelist").toArray(), QJsonArray{"Hotkey"});
    QCOMPARE(json.value("iconlist").toArray(), QJsonArray{":/SystemActions/images/mainpage_btn_hotkey.png"});
    QCOMPARE(json.value("version").toInt(), 1);
    QCOMPARE(action->actionIconFilePath(), QStringLiteral("Hotkey"));
    QCOMPARE(reports.count(), 0);
    // An empty hot-key posts nothing.
    KeyEventRecorder recorder;
    action->onAppTriggeredEvent(QJsonObject());
    QVERIFY(recorder.events().isEmpty());
}

void TestSystemHotkey::storedForms_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QJsonArray>("titles");
    QTest::addColumn<QJsonArray>("icons");
    QTest::addColumn<QString>("actionTitle");
    QTest::addColumn<QString>("hotkey");
    QTest::newRow("v1 keeps every title")
        << QJsonObject{{"payload", QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"A", "B"}}, {"iconlist", QJsonArray{"i"}}, {"SendHotkey", "Ctrl+C"}}}}
        << QJsonArray{"A", "B"} << QJsonArray{"i"} << QStringLiteral("A") << QStringLiteral("Ctrl+C");
    QTest::newRow("v1 without arrays empties the lists")
        << QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendHotkey", "F5"}}}}
        << QJsonArray{} << QJsonArray{} << QString() << QStringLiteral("F5");
    QTest::newRow("legacy with only the hot-key")
        << QJsonObject{{"payload", QJsonObject{{"SendHotkey", "Alt+Left"}}}}
        << QJsonArray{""} << QJsonArray{""} << QString() << QStringLiteral("Alt+Left");
    QTest::newRow("legacy title is the action title")
        << QJsonObject{{"payload", QJsonObject{{"Title", "T"}, {"ImagePath", "p.png"}, {"SendHotkey", "F1"}}}}
        << QJsonArray{"T"} << QJsonArray{"p.png"} << QStringLiteral("T") << QStringLiteral("F1");
    QTest::newRow("preset takes the first title")
        << QJsonObject{{"preset", QJsonObject{{"titlelist", QJsonArray{"P", "Q"}}, {"SendHotkey", "Ctrl+V"}}}}
        << QJsonArray{"P"} << QJsonArray{":/SystemActions/images/mainpage_btn_hotkey.png"} << QStringLiteral("P")
        << QStringLiteral("Ctrl+V");
}

void TestSystemHotkey::storedForms()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QJsonArray, titles);
    QFETCH(QJsonArray, icons);
    QFETCH(QString, actionTitle);
    QFETCH(QString, hotkey);
    auto action = hotkeyAction(settings);
    const QJsonObject json = action->hotkeyRecord().toJson();
    QCOMPARE(json.value("titlelist").toArray(), titles);
    QCOMPARE(json.value("iconlist").toArray(), icons);
    QCOMPARE(json.value("actionTitle").toString(), actionTitle);
    QCOMPARE(json.value("SendHotkey").toString(), hotkey);
    QCOMPARE(action->currentHotkey(), hotkey);
    QCOMPARE(action->panel()->hotkeyText(), hotkey);
    // The next report writes every title back.
    Reports reports(action.get());
    action->panel()->hotkeyDidChange(QStringLiteral("F2"));
    QCOMPARE(reports.count(), 1);
    QVERIFY(reports.isSetSettings(0, QStringLiteral("hotkey-id")));
    QCOMPARE(reports.last().value("titlelist").toArray(), titles);
    QCOMPARE(reports.last().value("SendHotkey").toString(), QStringLiteral("F2"));
}

void TestSystemHotkey::triggerPostsDownThenUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code"); // -1: nothing posted
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<int>("tap");
    QTest::addColumn<int>("source");
    QTest::newRow("Ctrl+Shift+A") << "Ctrl+Shift+A" << 0 << qint64(0x120000) << 0 << 1;
    QTest::newRow("Shift+Ctrl+A") << "Shift+Ctrl+A" << 0 << qint64(0x120000) << 0 << 1;
    QTest::newRow("+ alone") << "+" << 69 << qint64(0) << 0 << 1;
    QTest::newRow("= private source") << "=" << 81 << qint64(0) << 1 << -1;
    QTest::newRow("Shift+=") << "Shift+=" << 24 << qint64(0x20000) << 0 << 1;
    QTest::newRow("bare 1 keypad") << "1" << 83 << qint64(0) << 0 << 1;
    QTest::newRow("Ctrl+1 main row") << "Ctrl+1" << 18 << qint64(0x100000) << 0 << 1;
    QTest::newRow("bare Enter keypad") << "Enter" << 76 << qint64(0) << 0 << 1;
    QTest::newRow("Alt+Enter") << "Alt+Enter" << 36 << qint64(0x80000) << 0 << 1;
    QTest::newRow("four modifiers") << "Meta+Ctrl+Alt+Shift+F5" << 96 << qint64(0x1E0000) << 0 << 1;
    QTest::newRow("Shift+backquote") << "Shift+`" << 50 << qint64(0x20000) << 0 << 1;
    QTest::newRow("Shift+quote fallback") << "Shift+'" << 39 << qint64(0x20000) << 0 << 1;
    QTest::newRow("bare Up") << "Up" << 126 << qint64(0) << 0 << 1;
    QTest::newRow("F13") << "F13" << 105 << qint64(0) << 0 << 1;
    QTest::newRow("unknown modifier adds nothing") << "Hyper+Ctrl+Ctrl+C" << 8 << qint64(0x100000) << 0 << 1;
    QTest::newRow("Ctrl++ keypad plus") << "Ctrl++" << 69 << qint64(0x100000) << 0 << 1;
    QTest::newRow("six parts") << "Ctrl+Alt+Shift+Meta+Ctrl+A" << -1 << qint64(0) << 0 << 1;
    QTest::newRow("empty") << "" << -1 << qint64(0) << 0 << 1;
}

void TestSystemHotkey::triggerPostsDownThenUp()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(qint64, flags);
    QFETCH(int, tap);
    QFETCH(int, source);
    auto action = hotkeyAction(stored(text));
    KeyEventRecorder recorder;
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    QCOMPARE(out, (QJsonObject{{"id", "hotkey-id"}, {"success", true}}));
    if (code < 0) {
        QVERIFY(recorder.events().isEmpty());
        return;
    }
    const Event down{code, true, quint64(flags), tap, source};
    const Event up{code, false, quint64(flags), tap, source};
    QCOMPARE(recorder.events(), (QList<Event>{down, up}));
}

void TestSystemHotkey::replyAndKeyEventsPostNothing()
{
    auto action = hotkeyAction(stored(QStringLiteral("Ctrl+C")));
    KeyEventRecorder recorder;
    Reports reports(action.get());
    for (const char* type : {"orv.kx.plugin.event.key.down", "orv.kx.plugin.event.key.up", "something.else"}) {
        QJsonObject out{{"kept", 1}};
        action->eventReceived(actionEvent(QString::fromLatin1(type)), out);
        QCOMPARE(out, (QJsonObject{{"kept", 1}, {"id", "hotkey-id"}, {"success", true}}));
    }
    QJsonObject out;
    action->eventReceived(QJsonObject{{"nothing", 1}}, out);
    QCOMPARE(out, (QJsonObject{{"id", "hotkey-id"}, {"success", true}}));
    QVERIFY(recorder.events().isEmpty());
    QCOMPARE(reports.count(), 0);
}

void TestSystemHotkey::shiftSymbolIsStoredAtOnce()
{
    auto action = hotkeyAction();
    Reports reports(action.get());
    QKeySequenceEdit* recorder = action->panel()->recorder();
    QTest::keyPress(recorder, Qt::Key_Exclam, Qt::ShiftModifier);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.last().value("SendHotkey").toString(), QStringLiteral("Shift+1"));
    QCOMPARE(action->currentHotkey(), QStringLiteral("Shift+1"));
    QCOMPARE(recorder->keySequence(), QKeySequence(QStringLiteral("Shift+1")));
    // Shift and another modifier with a symbol is the recorder's own.
    QTest::keyPress(recorder, Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(reports.count(), 1);
}

void TestSystemHotkey::autoRepeatReportsAgain()
{
    auto action = hotkeyAction();
    Reports reports(action.get());
    QKeySequenceEdit* recorder = action->panel()->recorder();
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"), i > 0);
        QApplication::sendEvent(recorder, &press);
    }
    QCOMPARE(reports.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(reports.payload(i).value("SendHotkey").toString(), QStringLiteral("Shift+1"));
}

void TestSystemHotkey::otherKeysAreStoredAtTheEndOfEditing()
{
    auto action = hotkeyAction();
    Reports reports(action.get());
    QKeySequenceEdit* recorder = action->panel()->recorder();
    QTest::keyPress(recorder, Qt::Key_A, Qt::ShiftModifier);
    QTest::keyRelease(recorder, Qt::Key_A, Qt::ShiftModifier);
    QCOMPARE(reports.count(), 0);
    emit recorder->editingFinished();
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.last().value("SendHotkey").toString(), QStringLiteral("Shift+A"));
    QCOMPARE(action->panel()->hotkeyText(), QStringLiteral("Shift+A"));
}

void TestSystemHotkey::onlyTheFirstCombinationIsKept()
{
    auto action = hotkeyAction();
    Reports reports(action.get());
    QKeySequenceEdit* recorder = action->panel()->recorder();
    recorder->setKeySequence(QKeySequence(QStringLiteral("Ctrl+C, Ctrl+V")));
    emit recorder->editingFinished();
    QCOMPARE(recorder->keySequence(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.last().value("SendHotkey").toString(), QStringLiteral("Ctrl+C"));
}

void TestSystemHotkey::emptyRecordingStoresNothing()
{
    auto action = hotkeyAction(stored(QStringLiteral("F5")));
    Reports reports(action.get());
    QKeySequenceEdit* recorder = action->panel()->recorder();
    recorder->clear();
    emit recorder->editingFinished();
    QCOMPARE(reports.count(), 0);
    QVERIFY(recorder->keySequence().isEmpty());
    QCOMPARE(action->panel()->hotkeyText(), QStringLiteral("F5"));
    QCOMPARE(action->currentHotkey(), QStringLiteral("F5"));
}

void TestSystemHotkey::refreshWithEmptyTextKeepsPlaceholderAndFocus()
{
    auto action = hotkeyAction();
    QWidget* panel = action->propertyWidget();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    WidgetPluginInputHotkey* hotkeyPanel = action->panel();
    QLineEdit* line = hotkeyPanel->recorderLine();
    QVERIFY(line);
    QCOMPARE(line->placeholderText(), QStringLiteral("Click to assign"));
    QCOMPARE(line->contextMenuPolicy(), Qt::NoContextMenu);
    hotkeyPanel->setKeySequenceHotkey(QString());
    QVERIFY(hotkeyPanel->recorder()->keySequence().isEmpty());
    QCOMPARE(line->text(), QString());
    QVERIFY(hotkeyPanel->recorder()->hasFocus());
    QVERIFY(!hotkeyPanel->recorder()->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(hotkeyPanel->focusPolicy(), Qt::StrongFocus);
    // A stored text shows in the recorder.
    hotkeyPanel->setKeySequenceHotkey(QStringLiteral("Ctrl+C"));
    QCOMPARE(hotkeyPanel->recorder()->keySequence(), QKeySequence(QStringLiteral("Ctrl+C")));
}

QTEST_MAIN(TestSystemHotkey)
#include "tst_system_hotkey.moc"
