// The setup guide driven through its real buttons: the thirteen entries, what
// playing one raises and dims, Play All, the watched flags of other lengths,
// and a guide without a tutorial maker.

#include "ui/mic/WidgetZd77SettingGuide.h"
#include "ui/mic/WidgetZd77SettingGuideCell.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "records/AppEventIds.h"

#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

// Builds a list of `size` false flags and sets the listed positions, so flagsWith(6, {0, 5}) is
// true, four times false, true. Each position in `set` has to be below `size`, since operator[]
// does not grow the list.
QList<bool> flagsWith(int size, std::initializer_list<int> set)
{
    QList<bool> flags(size, false);
    for (int i : set)
        flags[i] = true;
    return flags;
}

// Reads the state from the cells themselves, not from the guide's watchedFlags(). The two differ
// when the stored list is not thirteen long, so the tests compare both.
QList<bool> shownWatched(const WidgetZd77SettingGuide& guide)
{
    QList<bool> out;
    for (const WidgetZd77SettingGuideCell* cell : guide.cells())
        out << cell->watched();
    return out;
}

} // namespace

class TestSettingGuide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entriesInOrder();
    void playingAnEntryDimsAndReports();
    void replayingAWatchedEntryReportsAgain();
    void playAllMarksNothing();
    void watchedFlags_data();
    void watchedFlags();
    void playingBeyondAShortListExtendsIt();
    void withoutTutorialNothingPlays();

private:
    // Builds the trace line expected for one call on the tutorial popup: the popup's number, a dot
    // and the call as text with its arguments. It has to match what RecordingPopup writes,
    // character for character.
    static QString tutorialCall(const char* call)
    {
        return QString::number(int(UiPopupFactory::Zd77Tutorial)) + QLatin1Char('.') + QLatin1String(call);
    }
    void click(int entry) { QTest::mouseClick(m_guide->cells().at(entry)->button(), Qt::LeftButton); }

    QTranslator m_translator;
    QStringList m_trace;
    // Gets one entry each time the tutorial maker runs, so its size is also the number of
    // tutorials made.
    QList<QWidget*> m_tutorialParents;
    UiPopupFactory* m_factory = nullptr;
    UiRecordingPopups* m_popups = nullptr;
    WidgetZd77SettingGuide* m_guide = nullptr;
};

void TestSettingGuide::initTestCase()
{
    // The texts compared below are the English ones, so the translation has to be installed before
    // init() builds a guide. A failure here makes Qt Test skip the test functions.
    QVERIFY(m_translator.load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestSettingGuide::init()
{
    m_factory = new UiPopupFactory;
    m_popups = new UiRecordingPopups;
    m_popups->install(*m_factory);
    m_tutorialParents.clear();
    // Set after install(), so that this maker, which also notes the parent, is the one in place
    // for the tutorial.
    m_factory->setMaker(UiPopupFactory::Zd77Tutorial, [this](const UiPopupFactory::Request& request) -> QDialog* {
        m_tutorialParents << request.parent;
        return new RecordingPopup(UiPopupFactory::Zd77Tutorial, request, {});
    });
    m_trace.clear();
    // The trace pointer is static and shared by the recording popups, so it is aimed at an emptied
    // list before the guide can open one.
    RecordingPopup::trace = &m_trace;
    m_guide = new WidgetZd77SettingGuide();
    m_guide->setPopupFactory(m_factory);
    m_guide->show();
}

// Runs after each test function, also after a failed one. The static trace pointer is reset first,
// and the guide goes before the factory it was given a pointer to.
void TestSettingGuide::cleanup()
{
    RecordingPopup::trace = nullptr;
    delete m_guide;
    delete m_popups;
    delete m_factory;
}

void TestSettingGuide::entriesInOrder()
{
    QCOMPARE(m_guide->size(), QSize(652, 646));
    QCOMPARE(m_guide->cells().size(), 13);
    QCOMPARE(m_guide->cells().at(0)->button()->text(), QStringLiteral("Organize your control center"));
    QCOMPARE(m_guide->cells().at(8)->button()->text(), QStringLiteral("Changes to \"Settings – Membership\""));
    QCOMPARE(m_guide->cells().at(12)->button()->text(), QStringLiteral("Recommended hotkey profile"));
    // The guidePage property counts from 0, so the thirteenth entry carries 12.
    QCOMPARE(m_guide->cells().at(12)->button()->property("guidePage").toInt(), 12);
    // The analytics name is a text of its own: the same entry's button has quotation marks that
    // this name lacks.
    QCOMPARE(WidgetZd77SettingGuide::analyticsNames().at(8), QStringLiteral("Changes to Settings – Membership"));
    QCOMPARE(shownWatched(*m_guide), QList<bool>(13, false));
    QCOMPARE(m_guide->watchedFlags(), QList<bool>(13, false));
}

void TestSettingGuide::playingAnEntryDimsAndReports()
{
    QSignalSpy spy(m_guide, &WidgetZd77SettingGuide::eventDidDispatch);
    click(4);

    // Made with the guide as parent, reviewed, run and deleted.
    QCOMPARE(m_tutorialParents, (QList<QWidget*>{m_guide}));
    // A tutorial left undeleted would still be a child of the guide, because the guide was its
    // parent, and would be found here.
    QVERIFY(m_guide->findChildren<RecordingPopup*>().isEmpty());
    // The whole trace is compared, so an extra call or the other order fails as well.
    QCOMPARE(m_trace, (QStringList{tutorialCall("reviewSingleGuide(4)"), tutorialCall("exec()")}));

    // One click sends two events in a fixed order: first the complete list of watched flags, then
    // the analytics event with the entry's name. The arguments are sender, event id and data.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).value<QObject*>(), m_guide);
    QCOMPARE(spy.at(0).at(1).toInt(), int(SETTING_EVENT_GUIDE_WATCHED));
    QCOMPARE(spy.at(0).at(2).value<QList<bool>>(), flagsWith(13, {4}));
    QCOMPARE(spy.at(1).at(1).toInt(), int(EVENT_GA_GUIDE_PAGE));
    QCOMPARE(spy.at(1).at(2).toString(), QStringLiteral("Microphone effects"));
    QCOMPARE(shownWatched(*m_guide), flagsWith(13, {4}));
}

void TestSettingGuide::replayingAWatchedEntryReportsAgain()
{
    m_guide->updateGuideWatched(flagsWith(13, {0, 3}));
    // The spy starts after the update, so that it counts what the click sends and nothing earlier.
    QSignalSpy spy(m_guide, &WidgetZd77SettingGuide::eventDidDispatch);
    click(3);
    QCOMPARE(spy.size(), 2);
    // Flag 3 was set before the click, so the list comes out unchanged, yet both events are still
    // sent.
    QCOMPARE(spy.at(0).at(2).value<QList<bool>>(), flagsWith(13, {0, 3}));
    QCOMPARE(spy.at(1).at(2).toString(), QStringLiteral("Microphone settings"));
}

void TestSettingGuide::playAllMarksNothing()
{
    QSignalSpy spy(m_guide, &WidgetZd77SettingGuide::eventDidDispatch);
    QTest::mouseClick(m_guide->findChild<QPushButton*>(QStringLiteral("btnAllGuide")), Qt::LeftButton);
    // One tutorial serves all entries. Neither a flag nor an event follows from it.
    QCOMPARE(m_tutorialParents.size(), 1);
    QCOMPARE(m_trace, (QStringList{tutorialCall("reviewAllGuide()"), tutorialCall("exec()")}));
    QCOMPARE(spy.size(), 0);
    QCOMPARE(m_guide->watchedFlags(), QList<bool>(13, false));
}

void TestSettingGuide::watchedFlags_data()
{
    // `given` is the list passed in, `kept` what watchedFlags() returns afterwards and `shown`
    // what the cells display. Each row starts from a guide where entry 2 is watched.
    QTest::addColumn<QList<bool>>("given");
    QTest::addColumn<QList<bool>>("kept");
    QTest::addColumn<QList<bool>>("shown");
    QTest::newRow("empty list ignored") << QList<bool>() << flagsWith(13, {2}) << flagsWith(13, {2});
    QTest::newRow("thirteen") << flagsWith(13, {0, 3}) << flagsWith(13, {0, 3}) << flagsWith(13, {0, 3});
    // Fifteen flags are stored as given, while the thirteen cells can show just the first
    // thirteen, so flag 14 appears in `kept` alone.
    QTest::newRow("longer list kept whole") << flagsWith(15, {1, 14}) << flagsWith(15, {1, 14}) << flagsWith(13, {1});
    // Cells past a shorter list keep what they showed.
    QTest::newRow("shorter list covers its cells") << flagsWith(2, {0}) << flagsWith(2, {0}) << flagsWith(13, {0, 2});
}

void TestSettingGuide::watchedFlags()
{
    QFETCH(QList<bool>, given);
    QFETCH(QList<bool>, kept);
    QFETCH(QList<bool>, shown);
    // The starting state makes leftovers visible: without flag 2, ignoring an empty list would
    // look the same as clearing the flags.
    m_guide->updateGuideWatched(flagsWith(13, {2}));
    m_guide->updateGuideWatched(given);
    QCOMPARE(m_guide->watchedFlags(), kept);
    QCOMPARE(shownWatched(*m_guide), shown);
}

void TestSettingGuide::playingBeyondAShortListExtendsIt()
{
    m_guide->updateGuideWatched({true, false});
    QSignalSpy spy(m_guide, &WidgetZd77SettingGuide::eventDidDispatch);
    click(5);
    QCOMPARE(spy.size(), 2);
    // The stored list had two flags. Playing entry 5 lengthens it to six, with 2 to 4 filled in as
    // false, and leaves flag 0 set.
    QCOMPARE(spy.at(0).at(2).value<QList<bool>>(), flagsWith(6, {0, 5}));
    QCOMPARE(shownWatched(*m_guide).at(5), true);

    // A longer list keeps its tail when an entry is played.
    m_guide->updateGuideWatched(flagsWith(16, {15}));
    // Without this, at(0) would still be the first event of the earlier click.
    spy.clear();
    click(12);
    QCOMPARE(spy.at(0).at(2).value<QList<bool>>(), flagsWith(16, {12, 15}));
}

void TestSettingGuide::withoutTutorialNothingPlays()
{
    m_guide->setPopupFactory(nullptr);
    QSignalSpy spy(m_guide, &WidgetZd77SettingGuide::eventDidDispatch);
    // Has to be announced before the click. Qt Test also fails the function if the warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, "[WidgetZd77SettingGuide] no tutorial available; nothing played");
    click(4);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(m_guide->watchedFlags(), QList<bool>(13, false));
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below.
QTEST_MAIN(TestSettingGuide)
#include "tst_settingguide.moc"
