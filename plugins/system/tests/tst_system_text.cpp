// The type-text action: its stored forms, the panel's text field, counter
// and press-Enter box, and the trigger: the paste through the clipboard,
// Command+V, the pause, keypad Enter, and the text left on the clipboard
// for a paste that reads it late; the triggers of several actions paste one
// after the other.

#include "SystemActionTestSupport.h"

#include "KeyEventPoster.h"
#include "OrvClock.h"
#include "text/PluginInputText.h"
#include "text/WidgetPluginInputText.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

using namespace SystemTest;

namespace {

// Drives the action from stored JSON, through its panel widgets or by trigger, and checks its
// record, its reports, the clipboard and the key events it posts. A trigger returns before the key
// events are out, so the tests poll for them while the event loop runs. The clipboard and the
// KeyEventPoster backend belong to the whole process: each test starts with a cleared clipboard
// and keeps its event recorder or PasteReader in a local variable. A test that must see what
// init() reports attaches Reports before it calls init(); the others take an action that is
// already initialised.
const QString kCategory = QStringLiteral("com.orvane.system.text");

// Ownership moves from the base pointer to the derived one through release(). The cast is
// unchecked and holds only while kCategory makes a PluginInputText. init() has run by the return,
// so Reports attached afterwards count only later changes.
std::unique_ptr<PluginInputText> textAction(const QJsonObject& settings = QJsonObject())
{
    std::unique_ptr<PluginInputText> action(static_cast<PluginInputText*>(make(kCategory).release()));
    if (action)
        action->init(QStringLiteral("text-id"), settings);
    return action;
}

// `status` goes in as given, so a test can store values that the panel's box does not write, such
// as "TRUE" or an empty string.
QJsonObject v1(const QString& text, const QString& status)
{
    return QJsonObject{{"version", 1}, {"SendText", text}, {"PressEnterStatus", status}};
}

// The object name is the link to the panel: findChild gives null when no child has this name and
// type, so a widget renamed there must be renamed here. The same holds for the two lookups below.
QPlainTextEdit* field(PluginInputText* a)
{
    return a->propertyWidget()->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEditPluginInputText"));
}
QLabel* counter(PluginInputText* a)
{
    return a->propertyWidget()->findChild<QLabel*>(QStringLiteral("lblPluginTextCount"));
}
QCheckBox* box(PluginInputText* a)
{
    return a->propertyWidget()->findChild<QCheckBox*>(QStringLiteral("ckbPressEnter"));
}

using Event = KeyEventPoster::Event;
// The Command flag is on the key down only. PasteReader compares whole events with this one, so a
// change to any field of the posted event must be made here too.
const Event kPasteDown{9, true, KeyEventPoster::kCommandFlag, 0, -1};
const Event kPasteUp{9, false, 0, 0, -1};
// No flag on Enter: Command must not carry over from the paste.
const Event kEnterDown{76, true, 0, 0, -1};
const Event kEnterUp{76, false, 0, 0, -1};

// Takes the posted events and, at each Command+V, the text on the clipboard,
// `lateMs` later (real time) when given, as a slow program reads it.
class PasteReader : public KeyEventPoster::Backend
{
public:
    explicit PasteReader(int lateMs = 0)
        : m_lateMs(lateMs)
    {
        KeyEventPoster::setBackend(this);
    }
    // Clears the backend and restores no earlier one, so the lifetimes of two backends must not
    // overlap.
    ~PasteReader() override { KeyEventPoster::setBackend(nullptr); }
    // A copy would clear the backend on its destruction while the first reader still needs it.
    PasteReader(const PasteReader&) = delete;
    PasteReader& operator=(const PasteReader&) = delete;
    bool post(const Event& event) override
    {
        if (event != kPasteDown)
            return true;
        // Without a delay the read happens inside post(), so it sees the clipboard exactly as it
        // is at Command+V.
        if (m_lateMs <= 0) {
            pasted.append(QGuiApplication::clipboard()->text());
            return true;
        }
        // The clipboard is read when the timer fires, not when the event is posted. With m_context
        // as the receiver, a reader destroyed earlier drops the pending read, which would
        // otherwise use a dead `this`.
        QTimer::singleShot(m_lateMs, &m_context, [this] { pasted.append(QGuiApplication::clipboard()->text()); });
        return true;
    }
    QStringList pasted;

private:
    int m_lateMs;
    QObject m_context;
};

} // namespace

// A slot ending in _data feeds the slot of the same name, which runs once for each row; init()
// runs before each row as well.
class TestSystemText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void defaultsReportNothing();
    void storedForms_data();
    void storedForms();
    void triggerPastesAndPressesEnter_data();
    void triggerPastesAndPressesEnter();
    void textStaysOnTheClipboardForALateRead();
    void triggersOfTwoActionsPasteOneAfterTheOther();
    void the501stCharacterGoesAgain();
    void pasteBeyondTheLimitKeepsWhatFits();
    void storedLongTextStaysInThePayload();
    void pressEnterBoxReports();

private:
    QClipboard* clipboard() const { return QGuiApplication::clipboard(); }
};

void TestSystemText::initTestCase()
{
    // Shortens the action's waits. A test that checks a duration must pass the constant through
    // OrvClock::scaled().
    OrvClock::setScale(0.2);
}

void TestSystemText::init()
{
    // Several rows and tests paste "hi": text left by the one before would let a clipboard check
    // pass although nothing was copied.
    clipboard()->clear();
}

void TestSystemText::defaultsReportNothing()
{
    KeyEventRecorder recorder;
    auto probe = make(kCategory);
    QVERIFY(probe);
    QCOMPARE(probe->m_category, kCategory);
    Reports reports(probe.get());
    QVERIFY(probe->init(QStringLiteral("text-id"), QJsonObject()));
    auto* action = static_cast<PluginInputText*>(probe.get());
    // displayView is taken from the record itself, so its value is left open, while a change in
    // another key, or an extra one, fails the comparison.
    QCOMPARE(action->textRecord().toJson(),
             (QJsonObject{{"version", 1},
                          {"titlelist", QJsonArray{"Text"}},
                          {"iconlist", QJsonArray{":/SystemActions/images/mainpage_btn_text.png"}},
                          {"SendText", ""},
                          {"PressEnterStatus", "true"},
                          {"actionTitle", "Text"},
                          {"displayView", action->textRecord().toJson().value("displayView")}}));
    QCOMPARE(action->actionIconFilePath(), QString());
    QCOMPARE(field(action)->toPlainText(), QString());
    QVERIFY(box(action)->isChecked());
    QCOMPARE(reports.count(), 0);
    QVERIFY(recorder.events().isEmpty());
}

void TestSystemText::storedForms_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QJsonArray>("titles");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("actionTitle");
    // No actionTitle is stored, so the action title falls back to the one title kept, "A".
    QTest::newRow("v1 keeps the first title") << QJsonObject{{"payload", QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"A", "B"}}, {"PressEnterStatus", "true"}}}}
                                              << QJsonArray{"A"} << QStringLiteral("true") << QStringLiteral("A");
    // A missing status stays empty and does not become the "true" of an action without settings,
    // so the box is unchecked here.
    QTest::newRow("preset without titles or status") << QJsonObject{{"preset", QJsonObject{{"SendText", "x"}}}}
                                                     << QJsonArray{"Text"} << QString() << QStringLiteral("Text");
    // A stored actionTitle wins over the title list.
    QTest::newRow("preset action title") << QJsonObject{{"preset", QJsonObject{{"titlelist", QJsonArray{"T"}}, {"actionTitle", "Shown"}}}}
                                         << QJsonArray{"T"} << QString() << QStringLiteral("Shown");
    // A payload without a version gets one empty title, where the preset above gets "Text".
    QTest::newRow("legacy without title") << QJsonObject{{"payload", QJsonObject{{"SendText", "x"}}}}
                                          << QJsonArray{""} << QString() << QString();
}

void TestSystemText::storedForms()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QJsonArray, titles);
    QFETCH(QString, status);
    QFETCH(QString, actionTitle);
    auto action = textAction(settings);
    const QJsonObject payload = action->textRecord().toJson();
    QCOMPARE(payload.value("titlelist").toArray(), titles);
    QCOMPARE(payload.value("PressEnterStatus").toString(), status);
    QCOMPARE(action->actionTitle(), actionTitle);
    QCOMPARE(box(action.get())->isChecked(), status == QLatin1String("true"));
}

void TestSystemText::triggerPastesAndPressesEnter_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("enter");
    QTest::newRow("true") << QStringLiteral("true") << true;
    QTest::newRow("False") << QStringLiteral("False") << false;
    QTest::newRow("empty") << QString() << false;
    // The comparison is case-sensitive: only the exact "true" presses Enter.
    QTest::newRow("other case") << QStringLiteral("TRUE") << false;
}

void TestSystemText::triggerPastesAndPressesEnter()
{
    QFETCH(QString, status);
    QFETCH(bool, enter);
    auto action = textAction(QJsonObject{{"payload", v1(QStringLiteral("hi"), status)}});
    Reports reports(action.get());
    KeyEventRecorder recorder;
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    // No event loop has run since the trigger: the text is on the clipboard before eventReceived()
    // returns, the key events follow later.
    QCOMPARE(clipboard()->text(), QStringLiteral("hi"));
    QList<Event> expected{kPasteDown, kPasteUp};
    if (enter)
        expected << kEnterDown << kEnterUp;
    // Once the clipboard has been held a moment.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events(), expected, 5000);
    // The pause follows the paste, with or without Enter.
    const qint64 pauseNs = OrvClock::scaled(PluginInputText::kPauseMs) * 1000000;
    // Entry 1 is the release of V and entry 2 the press of Enter, which exists only in the row
    // with Enter.
    if (enter)
        QVERIFY(recorder.posted().at(2).atNs - recorder.posted().at(1).atNs >= pauseNs);
    QCOMPARE(out, QJsonObject());
    QCOMPARE(reports.count(), 0);
    // Key down and up press nothing.
    recorder.clear();
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.key.down")), out);
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.key.up")), out);
    QVERIFY(recorder.events().isEmpty());
}

// The user's earlier copy is not put back: a program that reads the
// clipboard half a second after Command+V pastes the stored text.
void TestSystemText::textStaysOnTheClipboardForALateRead()
{
    // Gives the action something it could wrongly put back; the late read would then find this
    // text.
    clipboard()->setText(QStringLiteral("the user's earlier copy"));
    auto action = textAction(QJsonObject{{"payload", v1(QStringLiteral("hi"), QStringLiteral("False"))}});
    PasteReader reader(500);
    action->onAppTriggeredEvent(QJsonObject());
    QTRY_COMPARE_WITH_TIMEOUT(reader.pasted.size(), 1, 10000);
    QCOMPARE(reader.pasted, QStringList{QStringLiteral("hi")});
    QCOMPARE(clipboard()->text(), QStringLiteral("hi"));
}

// Two text steps run at once (a multi-action without a delay): the second
// waits until the first has pasted, so each Command+V pastes its own
// action's text, in order, and the clipboard ends with the last.
void TestSystemText::triggersOfTwoActionsPasteOneAfterTheOther()
{
    clipboard()->setText(QStringLiteral("earlier"));
    auto first = textAction(QJsonObject{{"payload", v1(QStringLiteral("first"), QStringLiteral("False"))}});
    auto second = textAction(QJsonObject{{"payload", v1(QStringLiteral("second"), QStringLiteral("False"))}});
    auto gone = textAction(QJsonObject{{"payload", v1(QStringLiteral("gone"), QStringLiteral("False"))}});
    PasteReader reader;
    first->onAppTriggeredEvent(QJsonObject());
    gone->onAppTriggeredEvent(QJsonObject());
    second->onAppTriggeredEvent(QJsonObject());
    // An action deleted while it waits pastes nothing and holds up no other.
    gone.reset();
    // Had `gone` pasted in its turn, the first two entries would be "first" and "gone".
    QTRY_COMPARE_WITH_TIMEOUT(reader.pasted.size(), 2, 5000);
    QCOMPARE(reader.pasted, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(clipboard()->text(), QStringLiteral("second"));
    // One deleted while it pastes lets the next one begin.
    first->onAppTriggeredEvent(QJsonObject());
    second->onAppTriggeredEvent(QJsonObject());
    first.reset();
    // The count goes from 2 to 3, not 4: `first` is deleted before the event loop can bring it to
    // Command+V, so the one new entry is from `second`.
    QTRY_COMPARE_WITH_TIMEOUT(reader.pasted.size(), 3, 5000);
    QCOMPARE(reader.pasted.last(), QStringLiteral("second"));
}

// With 500 characters and the cursor at 250, the typed "b" itself is removed and the cursor
// returns to 250. Cutting the end instead would also give 500 characters, but with a "b" in the
// middle.
void TestSystemText::the501stCharacterGoesAgain()
{
    auto action = textAction();
    Reports reports(action.get());
    QPlainTextEdit* text = field(action.get());
    const QString full(500, QLatin1Char('a'));
    action->panel()->setSendText(full);
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(250);
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_B);
    QCOMPARE(text->toPlainText(), full);
    QCOMPARE(text->textCursor().position(), 250);
    QCOMPARE(counter(action.get())->text(), QStringLiteral("500/500"));
    QCOMPARE(reports.last().value("SendText").toString(), full);
}

void TestSystemText::pasteBeyondTheLimitKeepsWhatFits()
{
    auto action = textAction();
    QPlainTextEdit* text = field(action.get());
    action->panel()->setSendText(QString(480, QLatin1Char('a')));
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(10);
    text->setTextCursor(cursor);
    // 30 characters meet room for 20 (500 - 480): the first 20 go in at position 10, the cursor
    // ends at 30, and the 470 characters behind it stay.
    const QString pasted = QStringLiteral("0123456789ABCDEFGHIJabcdefghij");
    text->insertPlainText(pasted);
    QCOMPARE(text->toPlainText(), QString(10, QLatin1Char('a')) + pasted.left(20) + QString(470, QLatin1Char('a')));
    QCOMPARE(text->textCursor().position(), 30);
}

// The field shows 500 of the 600 characters, but filling it must not report the shortened text as
// an edit, or loading the action would lose the last 100.
void TestSystemText::storedLongTextStaysInThePayload()
{
    const QString stored(600, QLatin1Char('z'));
    auto probe = make(kCategory);
    // Attached before init(), so a report sent while the panel is filled would be counted.
    Reports reports(probe.get());
    QVERIFY(probe->init(QStringLiteral("text-id"), QJsonObject{{"payload", v1(stored, QStringLiteral("true"))}}));
    auto* action = static_cast<PluginInputText*>(probe.get());
    QCOMPARE(action->textRecord().sendText, stored);
    QCOMPARE(field(action)->toPlainText().size(), 500);
    QCOMPARE(counter(action)->text(), QStringLiteral("500/500"));
    QCOMPARE(reports.count(), 0);
}

void TestSystemText::pressEnterBoxReports()
{
    auto action = textAction();
    Reports reports(action.get());
    QCheckBox* enter = box(action.get());
    action->propertyWidget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(action->propertyWidget()));
    // The point is near the left edge because a QCheckBox takes clicks only on its indicator and
    // label; the centre of a wide box can miss both. The box starts checked, so the first click
    // turns it off.
    QTest::mouseClick(enter, Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(reports.last().value("PressEnterStatus").toString(), QStringLiteral("False"));
    QTest::mouseClick(enter, Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(reports.last().value("PressEnterStatus").toString(), QStringLiteral("true"));
    QCOMPARE(reports.count(), 2);
    // The trigger follows the box.
    QTest::mouseClick(enter, Qt::LeftButton, {}, QPoint(12, 12));
    KeyEventRecorder recorder;
    action->onAppTriggeredEvent(QJsonObject());
    // Two events are the press and release of V; with Enter there would be four.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events().size(), 2, 5000);
}

// Builds the application object that the widgets and the clipboard need, then runs the slots. The
// .moc include must stay, since the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSystemText)
#include "tst_system_text.moc"
