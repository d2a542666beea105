// The interactive-light page driven through its real controls offscreen
// (choices in the mode lists, clicks, keys on sliders, wheel events) with a
// spy on eventDidDispatch: the rows and the preview strip of each mode, the
// focus between the two lights, the colour model, the restores, the switch,
// the priority, and the fills with what they raise.

#include "ui/settings/WidgetVantorSettingInteractive.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "device/LedSetting.h"

#include <QtGui/QMovie>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolTip>

#include <memory>

using DialogTest::part;

namespace {

// Compared as exact text with the label's style sheet, so spacing and the closing semicolon count.
// It is expected both for the off mode and for the page switched off.
const QString kDark = QStringLiteral("background-color:rgb(20,20,20);");

// Brightness has no field of its own here: it travels inside the colour. QColor(0, 0, 200), for
// example, is blue at brightness 200, and the page must split it into a palette entry and a slider
// value.
LedSetting light(LedSetting::LED_MODE mode, const QColor& colour, int speed)
{
    LedSetting l(LedSetting::SECTION_AROUND);
    l.setMode(mode);
    l.setColor(colour);
    l.setSpeed(speed);
    return l;
}

// Mode list index by mode.
int indexOf(LedSetting::LED_MODE mode)
{
    // The result is a position in the list, not the item data. The data run 0, 1, 3, 4 and so on,
    // so the two differ from breathe onwards: breathe sits at index 2 but carries 3.
    switch (mode) {
    case LedSetting::MODE_OFF: return 0;
    case LedSetting::MODE_CONSTANT: return 1;
    case LedSetting::MODE_BREATHE: return 2;
    case LedSetting::MODE_RAINBOW_BREATHE: return 3;
    case LedSetting::MODE_BLINK: return 4;
    case LedSetting::MODE_RAINBOW_BLINK: return 5;
    case LedSetting::MODE_WAVE: return 6;
    default: return -1;
    }
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each starts
// with a new page and an empty spy and no test depends on another's leftovers. Within a test the
// usual order is fill, clear the spy, act on a control, then read the events.
class TestInteractivePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void modeRowsAndPreview_data();
    void modeRowsAndPreview();
    void rainbowForRecordLeavesStream();
    void brightnessOfUnfocusedLightMovesFocus();
    void lowestBrightnessOfRed();
    void colourClicks();
    void speedKeys();
    void restores();
    void focusByPress();
    void switchOffAndOn();
    void priority();
    void priorityTooltip();
    void fillRaisesOnlyChanges();
    void fillOfBadValues_data();
    void fillOfBadValues();
    void wheelChangesNothing();

private:
    template <typename T>
    T* w(const char* name)
    {
        // Controls are found by object name at run time, so renaming one in the page breaks these
        // tests when they run and not when they compile.
        return part<T>(*m_page, name);
    }
    QList<int> ids() const
    {
        // Argument 1 of the signal is the event id: 325 for the switch, 326 for a light's setting,
        // 327 for the priority. Argument 2 is the payload, whose type depends on the id.
        QList<int> out;
        for (const QList<QVariant>& e : *m_spy)
            out << e.at(1).toInt();
        return out;
    }
    // Light code and setting of event i (a 326).
    int code(int i) const { return m_spy->at(i).at(2).toList().value(0).toInt(); }
    // The payload of a 326 is a list of light code (1 stream, 0 record) and setting. On a 325 the
    // list comes out empty, so code() gives 0, the same as record, and this gives a default
    // setting. Check ids() before trusting either.
    LedSetting setting(int i) const { return m_spy->at(i).at(2).toList().value(1).value<LedSetting>(); }
    // Needs at least one recorded event, since an empty spy would give index -1.
    LedSetting lastSetting() const { return setting(int(m_spy->size()) - 1); }
    void choose(const char* combo, int index)
    {
        // A failing QVERIFY leaves only this helper; the calling test runs on with the failure
        // recorded. The index is the list position, as indexOf() gives it.
        QVERIFY(DialogTest::chooseItem(w<QComboBox>(combo), index));
    }
    // Clicks the centre of the widget, which suits push buttons. The check box and the radio
    // buttons are clicked near their left edge by the tests instead, because a wide one need not
    // react at its centre.
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }
    // Each press is one slider step and so one change: Left takes the brightness from 255 to 250,
    // and two Rights take the speed from 4 to 6.
    void key(const char* slider, Qt::Key k, int times = 1)
    {
        auto* s = w<QSlider>(slider);
        s->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(s, k);
    }
    // The preview label shows either an animation or a plain colour. This is null in the second
    // case, so callers that expect a colour check for null and then read strip().
    QMovie* movie() { return w<QLabel>("imgArua")->movie(); }
    QString strip() { return w<QLabel>("imgArua")->styleSheet(); }
    // Both marker lines are tested, so a state with both or neither visible does not pass as
    // stream focus. isVisible() also needs the parents shown, which is why init() shows the page.
    bool streamFocused() { return w<QFrame>("lineStream")->isVisible() && !w<QFrame>("lineRecord")->isVisible(); }
    // Stream comes first here although its light code is 1 and the record light's is 0; the
    // argument order is not the code order.
    void fill(const LedSetting& stream, const LedSetting& record) { m_page->initInteractiveData(stream, record); }

    std::unique_ptr<WidgetVantorSettingInteractive> m_page;
    std::unique_ptr<QSignalSpy> m_spy;
};

void TestInteractivePage::initTestCase()
{
    // Has to run before the first page is built, so that the pages get translated texts;
    // startState() and priorityTooltip() check that no raw LAB_ key is left.
    QVERIFY(DialogTest::installEnglish());
}

void TestInteractivePage::init()
{
    m_page = std::make_unique<WidgetVantorSettingInteractive>();
    // The visibility and position checks only mean something on a shown page. The spy is attached
    // last, so whatever the page raises while it is built and shown is not counted.
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_spy = std::make_unique<QSignalSpy>(m_page.get(), &WidgetVantorSettingInteractive::eventDidDispatch);
}

void TestInteractivePage::cleanup()
{
    // The spy goes first, while the page it is connected to still exists.
    m_spy.reset();
    m_page.reset();
}

void TestInteractivePage::startState()
{
    for (const char* name : {"cbStreamMode", "cbRecordMode"}) {
        auto* mode = w<QComboBox>(name);
        // No mode is selected until the first fill, so index -1 is the normal state of a new page
        // and not an error.
        QCOMPARE(mode->currentIndex(), -1);
        QStringList texts;
        QList<int> data;
        for (int i = 0; i < mode->count(); ++i) {
            texts << mode->itemText(i);
            data << mode->itemData(i).toInt();
        }
        // There is no entry with data 2, so list position and data must not be used for each
        // other.
        QCOMPARE(data, (QList<int>{0, 1, 3, 4, 5, 6, 7}));
        QVERIFY(!texts.join(QString()).contains(QStringLiteral("LAB_")));
    }
    QVERIFY(streamFocused());
    // The strip colour before any fill is not the palette red, which is rgb(255,0,0) as
    // focusByPress() sees it.
    QCOMPARE(strip(), QStringLiteral("background-color:rgb(255,41,41);"));
    QVERIFY(!movie());
    QVERIFY(w<QCheckBox>("ckbInteractive")->isChecked());
    QVERIFY(w<QRadioButton>("rbStream")->isChecked());
    QVERIFY(w<QPushButton>("btnStreamColor_01")->isChecked());
    QVERIFY(w<QPushButton>("btnRecordColor_01")->isChecked());
    QCOMPARE(w<QSlider>("sliderRecordBright")->value(), 255);
    QCOMPARE(w<QSlider>("sliderRecordFreq")->value(), 5);
    QCOMPARE(w<QLabel>("imgArua")->size(), QSize(420, 4));
    // A new page has its colour row in the lowest slot, before a mode has moved any row.
    QCOMPARE(w<QWidget>("widgetStreamColor")->y(), WidgetVantorSettingInteractive::kThirdSlotY);
    QCOMPARE(w<QWidget>("btnLightPriorityInfo")->size(), QSize(22, 22));
    // The property holds the text key itself, not the translated text.
    QCOMPARE(w<QWidget>("btnInteractiveInfo")->property("gaV4Lab").toString(), QStringLiteral("LAB_SET_EFFECT_IFO"));
    QVERIFY(m_spy->isEmpty());
}

// Each expected row is written as name@y, so one string checks both that it is visible and where
// it sits. The strip column is compared only when the movie column is empty.
void TestInteractivePage::modeRowsAndPreview_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("rows"); // visible rows, in slot order, with their y
    QTest::addColumn<QString>("movie");    // empty: no animation
    QTest::addColumn<QString>("strip");

    const QString none;
    QTest::newRow("off") << int(LedSetting::MODE_OFF) << QStringList() << none << kDark;
    // Without a frequency row the colour row moves up, from 157 to 119. The strip shows the colour
    // at its real brightness, 200.
    QTest::newRow("constant") << int(LedSetting::MODE_CONSTANT)
                              << QStringList{"widgetStreamBright@86", "widgetStreamColor@119"} << none
                              << QStringLiteral("background-color:rgb(0,0,200);");
    // The animation is picked by palette entry alone: blue is entry 07 whatever its brightness, so
    // 200 does not show in the file name.
    QTest::newRow("breathe") << int(LedSetting::MODE_BREATHE)
                             << QStringList{"widgetStreamBright@86", "widgetStreamFreq@124", "widgetStreamColor@157"}
                             << QStringLiteral(":/images/breathe_07_blue.gif") << none;
    QTest::newRow("blink") << int(LedSetting::MODE_BLINK)
                           << QStringList{"widgetStreamBright@86", "widgetStreamFreq@124", "widgetStreamColor@157"}
                           << QStringLiteral(":/images/blink_07_blue.gif") << none;
    // The rainbow modes and wave have no colour or brightness to set, so the frequency row moves
    // up into the first slot, from 124 to 86.
    QTest::newRow("rainbow blink") << int(LedSetting::MODE_RAINBOW_BLINK) << QStringList{"widgetStreamFreq@86"}
                                   << QStringLiteral(":/images/blink_RGB.gif") << none;
    QTest::newRow("wave") << int(LedSetting::MODE_WAVE) << QStringList{"widgetStreamFreq@86"}
                          << QStringLiteral(":/images/marquee_rgb.gif") << none;
}

void TestInteractivePage::modeRowsAndPreview()
{
    QFETCH(int, mode);
    QFETCH(QStringList, rows);
    QFETCH(QString, movie);
    QFETCH(QString, strip);
    // Blue at 200, speed 3; the fill starts in another mode.
    const auto start = mode == LedSetting::MODE_WAVE ? LedSetting::MODE_OFF : LedSetting::MODE_WAVE;
    // The start mode must differ from the tested one, because choosing the current entry raises
    // nothing. Wave serves for all rows but its own, which starts from off.
    fill(light(start, QColor(0, 0, 200), 3), light(LedSetting::MODE_OFF, Qt::red, 5));
    // Drops the events of the fill, so that the counts below belong to the choice alone.
    m_spy->clear();

    choose("cbStreamMode", indexOf(LedSetting::LED_MODE(mode)));
    QCOMPARE(ids(), QList<int>{326});
    QCOMPARE(code(0), 1);
    QCOMPARE(int(setting(0).getMode()), mode);
    // The colour given by the fill must survive the start mode, although wave and off show no
    // colour row.
    QCOMPARE(setting(0).getColor().rgb(), QColor(0, 0, 200).rgb());
    // Choosing the same mode again in the list is no new choice.
    choose("cbStreamMode", indexOf(LedSetting::LED_MODE(mode)));
    QCOMPARE(m_spy->size(), 1);

    QStringList shown;
    for (const char* row : {"widgetStreamBright", "widgetStreamFreq", "widgetStreamColor"}) {
        auto* r = w<QWidget>(row);
        if (r->isVisible())
            shown << QStringLiteral("%1@%2").arg(QLatin1String(row)).arg(r->y());
    }
    // The loop above visits the rows in a fixed order, while the expected list is in slot order,
    // so they are sorted by the number after the @, such as 86 before 124.
    std::sort(shown.begin(), shown.end(), [this](const QString& a, const QString& b) {
        return a.section('@', 1).toInt() < b.section('@', 1).toInt();
    });
    QCOMPARE(shown, rows);
    QCOMPARE(movie.isEmpty() ? QString() : this->movie()->fileName(), movie);
    if (!movie.isEmpty()) {
        // QMovie speed is a percentage, and the page uses ten times the light's speed: 3 gives 30.
        QCOMPARE(this->movie()->speed(), 30);
        QCOMPARE(this->movie()->state(), QMovie::Running);
    } else {
        QVERIFY(!this->movie());
        QCOMPARE(this->strip(), strip);
    }
}

void TestInteractivePage::rainbowForRecordLeavesStream()
{
    fill(light(LedSetting::MODE_BREATHE, Qt::blue, 6), light(LedSetting::MODE_BREATHE, Qt::red, 4));
    QVERIFY(streamFocused());
    // The positions are kept so that the rows of the stream light can be compared after the record
    // light has rearranged its own. Both lights start in breathe, where all three rows are
    // visible.
    QList<QPoint> streamRows;
    for (const char* row : {"widgetStreamBright", "widgetStreamFreq", "widgetStreamColor"})
        streamRows << w<QWidget>(row)->pos();
    m_spy->clear();

    choose("cbRecordMode", 3);
    QCOMPARE(ids(), QList<int>{326});
    QCOMPARE(code(0), 0);
    QCOMPARE(setting(0).getMode(), LedSetting::MODE_RAINBOW_BREATHE);
    QVERIFY(!w<QWidget>("widgetRecordBright")->isVisible());
    QVERIFY(!w<QWidget>("widgetRecordColor")->isVisible());
    QVERIFY(w<QWidget>("widgetRecordFreq")->isVisible());
    QCOMPARE(w<QWidget>("widgetRecordFreq")->y(), WidgetVantorSettingInteractive::kFirstSlotY);
    QCOMPARE(movie()->fileName(), QStringLiteral(":/images/breathe_RGB.gif"));
    // The record light's speed of 4, not the stream light's 6, which shows that the preview now
    // belongs to the record light.
    QCOMPARE(movie()->speed(), 40);
    QVERIFY(w<QFrame>("lineRecord")->isVisible());
    QVERIFY(!w<QFrame>("lineStream")->isVisible());

    QList<QPoint> after;
    for (const char* row : {"widgetStreamBright", "widgetStreamFreq", "widgetStreamColor"}) {
        QVERIFY(w<QWidget>(row)->isVisible());
        after << w<QWidget>(row)->pos();
    }
    QCOMPARE(after, streamRows);
    QCOMPARE(w<QComboBox>("cbStreamMode")->currentIndex(), 2);
}

void TestInteractivePage::brightnessOfUnfocusedLightMovesFocus()
{
    // After a fill the stream light has the focus, so the record slider used below belongs to the
    // unfocused light.
    fill(light(LedSetting::MODE_BREATHE, Qt::blue, 6), light(LedSetting::MODE_CONSTANT, QColor(255, 0, 0), 6));
    QVERIFY(streamFocused());
    m_spy->clear();

    key("sliderRecordBright", Qt::Key_Left); // 250
    // Taking the focus re-applies the light's mode, which raises a 326 of its own. Code that
    // listens must therefore cope with two events for one key press.
    QCOMPARE(ids(), (QList<int>{326, 326}));
    // The re-applied mode first, then the brightness handler's own event.
    QCOMPARE(code(0), 0);
    QCOMPARE(setting(0).getMode(), LedSetting::MODE_CONSTANT);
    QCOMPARE(code(1), 0);
    QCOMPARE(setting(1).getColor().rgb(), QColor(250, 0, 0).rgb());
    QVERIFY(w<QFrame>("lineRecord")->isVisible());
    QVERIFY(!w<QFrame>("lineStream")->isVisible());

    // Now focused: the strip takes the colour at once and only one event follows.
    m_spy->clear();
    key("sliderRecordBright", Qt::Key_Left);
    QCOMPARE(ids(), QList<int>{326});
    // One more step of 5, from 250 to 245.
    QCOMPARE(strip(), QStringLiteral("background-color:rgb(245,0,0);"));
}

void TestInteractivePage::lowestBrightnessOfRed()
{
    // The record light starts green, so the red expected below can only come from the click. Home
    // then stops at 25, not 0, which keeps the hue readable from the colour. 25 is 0x19, hence
    // #190000.
    fill(light(LedSetting::MODE_BREATHE, Qt::blue, 6), light(LedSetting::MODE_CONSTANT, QColor(0, 255, 0), 6));
    click("btnRecordColor_01");
    key("sliderRecordBright", Qt::Key_Home);
    QCOMPARE(w<QSlider>("sliderRecordBright")->value(), 25);
    // The first click may raise more than one event by moving the focus, so only the last one is
    // looked at.
    QCOMPARE(code(int(m_spy->size()) - 1), 0);
    QCOMPARE(lastSetting().getColor().rgb(), QColor(25, 0, 0).rgb());
    QCOMPARE(lastSetting().getColor().name(), QStringLiteral("#190000"));
}

void TestInteractivePage::colourClicks()
{
    // Modes without a colour preview: stored and raised, strip and focus kept.
    for (auto mode : {LedSetting::MODE_OFF, LedSetting::MODE_RAINBOW_BREATHE, LedSetting::MODE_RAINBOW_BLINK,
                      LedSetting::MODE_WAVE}) {
        fill(light(LedSetting::MODE_WAVE, Qt::blue, 2), light(mode, Qt::red, 6));
        // Puts the focus on the stream light explicitly, so that the click on a record colour
        // below is one on the unfocused light in each pass.
        QTest::mouseClick(w<QLabel>("lblStreamLight"), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(streamFocused());
        const QString before = strip();
        const QString movieBefore = movie() ? movie()->fileName() : QString();
        m_spy->clear();
        click("btnRecordColor_03");
        QCOMPARE(ids(), QList<int>{326});
        QCOMPARE(code(0), 0);
        // Entry 03 is green. The light was red at 255, and the new colour keeps that brightness.
        QCOMPARE(setting(0).getColor().rgb(), QColor(0, 255, 0).rgb());
        QVERIFY(streamFocused());
        QCOMPARE(strip(), before);
        QCOMPARE(movie() ? movie()->fileName() : QString(), movieBefore);
    }

    // Breathe, focused: the preview of the clicked entry at 10 x speed.
    fill(light(LedSetting::MODE_BREATHE, Qt::blue, 7), light(LedSetting::MODE_OFF, Qt::red, 6));
    // A QPointer turns null when its object is deleted, so it can show further down that the page
    // removed the old animation and did not just detach it.
    QPointer<QMovie> old = movie();
    m_spy->clear();
    click("btnStreamColor_09");
    QCOMPARE(ids(), QList<int>{326});
    QCOMPARE(setting(0).getColor().rgb(), QColor(255, 0, 255).rgb());
    QCOMPARE(movie()->fileName(), QStringLiteral(":/images/breathe_09_m.gif"));
    QCOMPARE(movie()->speed(), 70);
    QVERIFY(old.isNull()); // one animation at a time

    // Blink, not focused: the mode is re-applied first.
    choose("cbRecordMode", 4);
    m_spy->clear();
    // Choosing a record mode has moved the focus there, so this click on a stream colour first has
    // to bring it back. That gives one event for the mode and one for the colour.
    click("btnStreamColor_02");
    QCOMPARE(ids(), (QList<int>{326, 326}));
    QVERIFY(streamFocused());
    // The stream light is still in breathe; only the record light was set to blink. The returning
    // preview is therefore a breathe one, with the newly clicked entry.
    QCOMPARE(movie()->fileName(), QStringLiteral(":/images/breathe_02_org.gif"));
}

void TestInteractivePage::speedKeys()
{
    // Rainbow blink is used because it has a frequency row and an animation whose speed can be
    // followed.
    fill(light(LedSetting::MODE_RAINBOW_BLINK, Qt::blue, 4), light(LedSetting::MODE_OFF, Qt::red, 6));
    m_spy->clear();
    key("sliderStreamFreq", Qt::Key_Right, 2);
    QCOMPARE(ids(), (QList<int>{326, 326}));
    QCOMPARE(lastSetting().getSpeed(), 6);
    QCOMPARE(movie()->speed(), 60);
    key("sliderStreamFreq", Qt::Key_End);
    // The slider ends at 10, which is 100 percent, the normal speed of the animation.
    QCOMPARE(lastSetting().getSpeed(), 10);
    QCOMPARE(movie()->speed(), 100);
}

void TestInteractivePage::restores()
{
    // Mode, colour, brightness and speed all differ from the restored values, so each part of the
    // restore is seen to work.
    fill(light(LedSetting::MODE_WAVE, QColor(0, 200, 0), 2), light(LedSetting::MODE_BLINK, QColor(0, 0, 90), 9));
    m_spy->clear();
    click("btnStreamRestore");
    // Four controls change, but the restore must raise one event with the finished setting and not
    // one for each control.
    QCOMPARE(ids(), QList<int>{326});
    QCOMPARE(code(0), 1);
    QCOMPARE(setting(0).getMode(), LedSetting::MODE_BREATHE);
    QCOMPARE(setting(0).getColor().name(), QStringLiteral("#0000ff"));
    QCOMPARE(setting(0).getSpeed(), 6);
    QCOMPARE(setting(0).getSection(), LedSetting::SECTION_AROUND);
    QVERIFY(w<QPushButton>("btnStreamColor_07")->isChecked());
    QCOMPARE(w<QSlider>("sliderStreamBright")->value(), 255);
    QCOMPARE(w<QSlider>("sliderStreamFreq")->value(), 6);
    QCOMPARE(movie()->fileName(), QStringLiteral(":/images/breathe_07_blue.gif"));

    // The record restore takes the focus even when its mode was breathe already.
    choose("cbRecordMode", 2);
    // The stream mode is chosen last so that the stream light has the focus. The record light is
    // in breathe already, so the restore cannot rely on a mode change to move the focus.
    choose("cbStreamMode", 6);
    m_spy->clear();
    click("btnRecordRestore");
    QCOMPARE(ids(), QList<int>{326});
    QCOMPARE(code(0), 0);
    QCOMPARE(setting(0).getColor().name(), QStringLiteral("#ff0000"));
    QCOMPARE(setting(0).getSpeed(), 6);
    QVERIFY(w<QPushButton>("btnRecordColor_01")->isChecked());
    QVERIFY(w<QFrame>("lineRecord")->isVisible());
}

void TestInteractivePage::focusByPress()
{
    fill(light(LedSetting::MODE_BREATHE, Qt::blue, 6), light(LedSetting::MODE_CONSTANT, QColor(255, 0, 0), 6));
    m_spy->clear();
    // A press on the record section's title (a label takes no press).
    auto* title = w<QLabel>("lblRecordLight");
    // The press goes through the label to the section around it, which takes the focus and
    // re-applies its mode; hence the single 326 below.
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(ids(), QList<int>{326});
    QCOMPARE(code(0), 0);
    QVERIFY(w<QFrame>("lineRecord")->isVisible());
    QCOMPARE(strip(), QStringLiteral("background-color:rgb(255,0,0);"));

    // Outside both sections nothing happens.
    m_spy->clear();
    // This label lies outside the two light sections, so the record light keeps the focus, which
    // the next step relies on.
    QTest::mouseClick(w<QLabel>("lblLightPriority"), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(m_spy->isEmpty());

    // restoreInteractiveMode re-applies the focused light only.
    m_page->restoreInteractiveMode();
    QCOMPARE(ids(), QList<int>{326});
    QCOMPARE(code(0), 0);
    // Moves the focus back, so that the same call now has to report light code 1. The event of the
    // press itself is cleared away first.
    QTest::mouseClick(w<QLabel>("lblStreamLight"), Qt::LeftButton, {}, QPoint(4, 4));
    m_spy->clear();
    m_page->restoreInteractiveMode();
    QCOMPARE(ids(), QList<int>{326});
    QCOMPARE(code(0), 1);
}

void TestInteractivePage::switchOffAndOn()
{
    fill(light(LedSetting::MODE_BREATHE, Qt::blue, 6), light(LedSetting::MODE_CONSTANT, QColor(255, 0, 0), 6));
    m_spy->clear();
    auto* on = w<QCheckBox>("ckbInteractive");
    // The click lands near the left edge, on the box itself, because a check box wider than its
    // text may ignore a click in the middle.
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(10, on->height() / 2));
    // Switching off raises the switch event alone; no light setting is sent with it.
    QCOMPARE(ids(), QList<int>{325});
    QCOMPARE(m_spy->at(0).at(2).toBool(), false);
    QVERIFY(!w<QWidget>("widgetInteractive")->isVisible());
    QCOMPARE(strip(), kDark);
    QVERIFY(!movie());

    m_spy->clear();
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(10, on->height() / 2));
    // Order matters: the switch event comes first, then the setting of the focused light, which is
    // still the stream light.
    QCOMPARE(ids(), (QList<int>{325, 326}));
    QCOMPARE(m_spy->at(0).at(2).toBool(), true);
    QCOMPARE(code(1), 1);
    QVERIFY(w<QWidget>("widgetInteractive")->isVisible());
    QCOMPARE(movie()->fileName(), QStringLiteral(":/images/breathe_07_blue.gif"));

    // Off while a stream mode is chosen: the strip stays dark.
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(10, on->height() / 2));
    m_spy->clear();
    // The first argument is the switch, the second whether the stream light has priority. The
    // switch is off already, so the call has nothing to report.
    m_page->initInteractiveState(false, true); // no change: nothing raised
    QVERIFY(m_spy->isEmpty());
    m_page->initInteractiveState(true, false);
    // The priority changes from stream to record here as well, but no 327 appears: only a user's
    // click raises that one.
    QCOMPARE(ids(), (QList<int>{325, 326}));
    QVERIFY(w<QRadioButton>("rbRecord")->isChecked());
}

void TestInteractivePage::priority()
{
    auto clickRadio = [this](const char* name) {
        auto* rb = w<QRadioButton>(name);
        QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(8, rb->height() / 2));
    };
    // A click on the selected button changes no state, so the page must react to the click and not
    // to a toggle. The three clicks give 1, 0, 0, the same codes as the lights.
    clickRadio("rbStream"); // already selected: raised again
    clickRadio("rbRecord");
    clickRadio("rbRecord");
    QCOMPARE(ids(), (QList<int>{327, 327, 327}));
    QCOMPARE(m_spy->at(0).at(2).toInt(), 1);
    QCOMPARE(m_spy->at(1).at(2).toInt(), 0);
    QCOMPARE(m_spy->at(2).at(2).toInt(), 0);
    m_spy->clear();
    // Setting the priority from stored data moves the button back without an event. The switch is
    // already on, so no 325 can appear either.
    m_page->initInteractiveState(true, true);
    QVERIFY(w<QRadioButton>("rbStream")->isChecked());
    QVERIFY(m_spy->isEmpty());
}

void TestInteractivePage::priorityTooltip()
{
    click("btnLightPriorityInfo");
    // The tooltip may appear only after events have been processed, so the check is repeated until
    // it is visible or the time runs out.
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().startsWith(QStringLiteral("<span style=\"background-color:#232222;")));
    QVERIFY(QToolTip::text().contains(WidgetVantorSettingInteractive::tr("LAB_SET_PRIORITY_INFO")));
    // Without a translation tr() returns the key, and the contains() check above would pass by
    // comparing the key with itself. This line rules that out.
    QVERIFY(!WidgetVantorSettingInteractive::tr("LAB_SET_PRIORITY_INFO").startsWith(QStringLiteral("LAB_")));
    QVERIFY(m_spy->isEmpty());
    // QToolTip is shared by the whole application, so an open one would carry over into the next
    // test.
    QToolTip::hideText();
}

void TestInteractivePage::fillRaisesOnlyChanges()
{
    const LedSetting stream = light(LedSetting::MODE_BLINK, QColor(0, 125, 255), 7);
    const LedSetting record = light(LedSetting::MODE_CONSTANT, QColor(200, 0, 200), 3);
    // Equal to the start state of a new page, so nothing is raised and the events below come from
    // the fill.
    m_page->initInteractiveState(true, true);
    QVERIFY(m_spy->isEmpty());
    fill(stream, record);
    // The exact number is left open; what counts is that both lights are reported, which the codes
    // below show.
    QVERIFY(ids().count(326) >= 2);
    QList<int> codes;
    for (int i = 0; i < m_spy->size(); ++i)
        codes << code(i);
    QVERIFY(codes.contains(0) && codes.contains(1));
    QVERIFY(!ids().contains(325));
    QVERIFY(w<QPushButton>("btnStreamColor_06")->isChecked());
    // The brightness is the largest channel. (200, 0, 200) is entry 09, (255, 0, 255), scaled to
    // 200, so the button and the slider are both found from one colour.
    QVERIFY(w<QPushButton>("btnRecordColor_09")->isChecked());
    QCOMPARE(w<QSlider>("sliderRecordBright")->value(), 200);
    QCOMPARE(w<QSlider>("sliderStreamFreq")->value(), 7);
    // The stream light's preview ends the fill.
    QCOMPARE(movie()->fileName(), QStringLiteral(":/images/blink_06_vantorb.gif"));

    m_spy->clear();
    m_page->initInteractiveState(true, true);
    // Filling with the values already shown must be silent, so that reloading stored settings
    // sends nothing to the lights again.
    fill(stream, record);
    QVERIFY(m_spy->isEmpty());

    // A stored switch that is off raises 325.
    m_page->initInteractiveState(false, true);
    QCOMPARE(ids(), QList<int>{325});
}

void TestInteractivePage::fillOfBadValues_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("index");      // record mode list afterwards
    QTest::addColumn<int>("button");     // checked record colour id afterwards
    QTest::addColumn<int>("bright");     // brightness slider afterwards
    QTest::addColumn<int>("freq");       // frequency slider afterwards
    QTest::addColumn<int>("raisedSpeed"); // speed of the last 326, -1 none raised

    // Start: record wave, green at 255, speed 5 (as the slider), no event.
    QTest::newRow("unknown mode") << int(LedSetting::MODE_IMAGE_COLOR) << QColor(0, 255, 0) << 5 << 6 << 2 << 255
                                  << 5 << -1;
    // No entry fits, so the button of the earlier fill, id 2, stays checked, while the slider
    // still takes the largest channel, 90. Moving the slider in a fill raises nothing here.
    QTest::newRow("colour in no palette entry") << int(LedSetting::MODE_WAVE) << QColor(90, 60, 30) << 5 << 6 << 2
                                                << 90 << 5 << -1;
    QTest::newRow("brightness below 25") << int(LedSetting::MODE_WAVE) << QColor(0, 10, 0) << 5 << 6 << 2 << 25 << 5
                                         << -1;
    // The slider range is 1 to 10, so 0 becomes 1 and 15 becomes 10. The slider thereby moves away
    // from 5, and the raised event carries the limited speed.
    QTest::newRow("speed 0") << int(LedSetting::MODE_WAVE) << QColor(0, 255, 0) << 0 << 6 << 2 << 255 << 1 << 1;
    QTest::newRow("speed 15") << int(LedSetting::MODE_WAVE) << QColor(0, 255, 0) << 15 << 6 << 2 << 255 << 10 << 10;
}

void TestInteractivePage::fillOfBadValues()
{
    QFETCH(int, mode);
    QFETCH(QColor, colour);
    QFETCH(int, speed);
    QFETCH(int, index);
    QFETCH(int, button);
    QFETCH(int, bright);
    QFETCH(int, freq);
    QFETCH(int, raisedSpeed);
    const LedSetting stream = light(LedSetting::MODE_OFF, Qt::blue, 5);
    // The stream light is the same in both fills, so any event after the clear comes from the
    // record light.
    fill(stream, light(LedSetting::MODE_WAVE, QColor(0, 255, 0), 5));
    m_spy->clear();

    LedSetting record = light(LedSetting::LED_MODE(mode), colour, speed);
    fill(stream, record);
    QCOMPARE(w<QComboBox>("cbRecordMode")->currentIndex(), index);
    // Button ids count from 0 and object names from 01, with two digits: id 2 is
    // btnRecordColor_03.
    QCOMPARE(m_page->findChild<QPushButton*>(QStringLiteral("btnRecordColor_%1").arg(button + 1, 2, 10, QChar('0')))
                 ->isChecked(),
             true);
    QCOMPARE(w<QSlider>("sliderRecordBright")->value(), bright);
    QCOMPARE(w<QSlider>("sliderRecordFreq")->value(), freq);
    if (raisedSpeed < 0) {
        QVERIFY(m_spy->isEmpty());
    } else {
        QVERIFY(!m_spy->isEmpty());
        QCOMPARE(code(int(m_spy->size()) - 1), 0);
        QCOMPARE(lastSetting().getSpeed(), raisedSpeed);
        // The stored colour is not changed by the fill.
        QCOMPARE(lastSetting().getColor().rgb(), colour.rgb());
    }
    // A later brightness change replaces the stored colour by a palette colour.
    m_spy->clear();
    // End then Left reaches 250 from any starting value. When the slider is already at 255 End
    // changes nothing, and Left alone makes the change. The hue is that of the checked entry 03,
    // even where the stored colour was (90, 60, 30).
    key("sliderRecordBright", Qt::Key_End);
    key("sliderRecordBright", Qt::Key_Left);
    QCOMPARE(lastSetting().getColor().rgb(), QColor(0, 250, 0).rgb());
}

void TestInteractivePage::wheelChangesNothing()
{
    // Breathe shows both the brightness and the frequency row, so all six controls are visible.
    // None sits at both ends of its range, and a wheel step down could move each of them.
    fill(light(LedSetting::MODE_BREATHE, Qt::blue, 6), light(LedSetting::MODE_BREATHE, Qt::red, 6));
    m_spy->clear();
    const char* const controls[] = {"cbStreamMode", "sliderStreamBright", "sliderStreamFreq",
                                    "cbRecordMode", "sliderRecordBright", "sliderRecordFreq"};
    for (const char* name : controls) {
        QWidget* control = w<QWidget>(name);
        const QPoint centre = control->rect().center();
        // An angle delta of -120 is one notch down on a common wheel. The event goes straight to
        // the control, without focus or a real pointer position.
        QWheelEvent wheel(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    }
    QVERIFY(m_spy->isEmpty());
    // The values are checked besides the events, since a control could also move without raising
    // anything.
    QCOMPARE(w<QComboBox>("cbRecordMode")->currentIndex(), 2);
    QCOMPARE(w<QSlider>("sliderRecordBright")->value(), 255);
    QCOMPARE(w<QSlider>("sliderStreamFreq")->value(), 6);
}

// The class with Q_OBJECT is defined in a .cpp, so its generated meta-object code must be included
// here, after the class; without it the test would not link.
QTEST_MAIN(TestInteractivePage)
#include "tst_interactivepage.moc"
