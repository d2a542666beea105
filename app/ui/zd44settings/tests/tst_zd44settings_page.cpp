// The ZD44 hardware page offscreen, driven through its real controls (clicks,
// combo choices from the list, slider keys, wheel events, the real file
// dialog answered) with a spy on eventDidDispatch: the picture's sections,
// the touch-screen values and what they raise, the slot pictures in the
// configuration folder, the background, the restore order and the knob
// section.

#include "ui/zd44settings/WidgetZd44SettingHardware.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "device/BackgroundSetting.h"
#include "device/LedSetting.h"

#include "FileDialogAnswer.h"
#include "OrvPaths.h"
#include "TestHome.h"
#include "StoreWrites.h"

#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolTip>

#include <memory>

using DialogTest::part;

namespace {

// Full path of a file in the configuration folder. The folder is looked up at the moment of the
// call, so a call is only useful after initTestCase has moved the home folder.
QString config(const QString& name)
{
    return OrvPaths::path(OrvPaths::Config) + QLatin1Char('/') + name;
}

// A knob light for initKnobData, which takes four of them; the tests number the knobs 0 to 3, in
// the order A, B, C, D.
LedSetting knobLed(const QColor& colour, int knob)
{
    LedSetting led(LedSetting::SECTION_KNOB);
    led.setColor(colour);
    led.setNodeIndex(knob);
    return led;
}

// Opens the box's list and clicks the entry, as a user chooses it.
void choose(QComboBox* box, int index)
{
    // The list has to be on screen before the entry's rectangle is asked for, since the click goes
    // to the centre of that rectangle. A failed QTRY_VERIFY leaves this helper alone: the failure
    // is recorded, but the calling test runs on.
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    const QRect cell = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTRY_VERIFY(!list->isVisible());
}

// Sends one wheel notch downwards (-120 in angle units) to the middle of the control. sendEvent
// delivers it before returning, so the caller can check the spy at once.
void wheel(QWidget* control)
{
    const QPoint centre = control->rect().center();
    QWheelEvent event(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &event);
}

} // namespace

// Tests of the page on its own, with no controller behind it. Initialisers and real clicks go in,
// and eventDidDispatch comes out through the spy. The helpers read the spy by position: ids()
// gives the event numbers in the order raised, payload(n) the value sent with the n-th. A test
// that fills the page first clears the spy, so that index 0 is the first event of the step under
// test.
class TestZd44SettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formDefaults();
    void wheelChangesNothing();
    void pictureChoosesTheSection();
    void sleepChoices();
    void brightnessShade_data();
    void brightnessShade();
    void valueInitialisers_data();
    void valueInitialisers();
    void autoHideGrid();
    void defaultSlots();
    void storedSlots();
    void backgroundSetting_data();
    void backgroundSetting();
    void backgroundChoices();
    void addPicture();
    void addPictureRefused_data();
    void addPictureRefused();
    void restoreOrder_data();
    void restoreOrder();
    void infoTips();

    void knobLockDisplay();
    void knobRestore();
    void knobPushedColours_data();
    void knobPushedColours();

private:
    // Finds a control of the current page by its object name. The page is made anew for each test
    // run, so a pointer from here must not be kept beyond the test.
    template <typename T>
    T* w(const char* name)
    {
        return part<T>(*m_page, name);
    }
    // Argument 1 of the signal is the event number. Comparing the whole list checks the order and
    // also that no further event was raised.
    QList<int> ids() const
    {
        QList<int> out;
        for (const QList<QVariant>& e : *m_spy)
            out << e.at(1).toInt();
        return out;
    }
    // The index is the position in the spy, not the event number, and must exist: compare ids()
    // first, since at() does not accept an index past the end.
    QVariant payload(int index) const { return m_spy->at(index).at(2); }
    // A payload of another type would come back as a default BackgroundSetting, which is another
    // reason to check the event number before the fields.
    BackgroundSetting background(int index) const { return payload(index).value<BackgroundSetting>(); }
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }
    // Writes a 40 x 24 picture and returns its path. The size is part of the tests: a slot shows
    // it as 40 x 24, the device picture enlarges it five times to 200 x 120. It ends with qFatal
    // because QVERIFY returns without a value and cannot be used in a function that returns one.
    QString picture(const QString& name, const char* format)
    {
        QImage image(40, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_files.filePath(name);
        if (!image.save(path, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Shows the touch-screen section of a panel filled as the dialog fills it.
    void fillStored(const QString& setting);

    QTemporaryDir m_home;
    QTemporaryDir m_files;
    // Made in init and dropped in cleanup, so no control state passes from one data row to the
    // next.
    std::unique_ptr<WidgetZd44SettingHardware> m_page;
    std::unique_ptr<QSignalSpy> m_spy;
};

// The home folder is replaced before a page exists, because filling a page writes pictures into
// the configuration folder. The language is installed here too, as the tests compare English
// texts.
void TestZd44SettingsPage::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    QVERIFY(DialogTest::installEnglish());
    QVERIFY(m_files.isValid());
}

// The spy is attached once the page is exposed, so whatever the page might raise while it is built
// or first shown is not recorded.
void TestZd44SettingsPage::init()
{
    m_page = std::make_unique<WidgetZd44SettingHardware>();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_spy = std::make_unique<QSignalSpy>(m_page.get(), &WidgetZd44SettingHardware::eventDidDispatch);
}

// The spy goes first, while the page it listens to still exists.
void TestZd44SettingsPage::cleanup()
{
    m_spy.reset();
    m_page.reset();
    KxHardwarePageSettingHelper().removeFile();
}

// The list is filled before the setting: an empty list puts the built-in pictures into the slots,
// and a setting with an empty image path then selects slot 1 and its picture. The events both
// calls raise are dropped.
void TestZd44SettingsPage::fillStored(const QString& setting)
{
    m_page->initPanelBgListData({});
    m_page->initPanelBgSettingData(setting);
    m_spy->clear();
}

// State of a page that no initialiser has touched. Other tests build on these values, for example
// valueInitialisers on brightness 100 and grid opacity 50.
void TestZd44SettingsPage::formDefaults()
{
    QCOMPARE(m_page->size(), QSize(652, 646));
    QCOMPARE(w<QWidget>("widgetDeviceFront")->geometry(), QRect(171, 40, 310, 280));
    // The sections start under the device picture and show the touch
    // screen's rows down to the colour row without scrolling.
    const QRect stack = w<QWidget>("stackedWidget")->geometry();
    QVERIFY(stack.top() > w<QWidget>("widgetDeviceFront")->geometry().bottom());
    QVERIFY(stack.bottom() < m_page->height());
    QVERIFY(w<QWidget>("widgetBgColor")->geometry().bottom() < stack.height());
    QCOMPARE(w<QLabel>("lblPanel")->text(), QStringLiteral("Touch Screen"));
    QCOMPARE(w<QComboBox>("cbSleep")->currentText(), QStringLiteral("Never"));
    QCOMPARE(w<QComboBox>("cbSleep")->count(), 6);
    // Entry data is the sleep time in seconds: the last of the six entries, at index 5, is 7200,
    // which is two hours.
    QCOMPARE(w<QComboBox>("cbSleep")->itemData(5).toInt(), 7200);
    // No background mode is chosen yet. This is why the colour row and the picture row are both
    // visible below, and why the first background setting counts as a change of mode.
    QCOMPARE(w<QComboBox>("cbPanelBgMode")->currentIndex(), -1);
    QCOMPARE(w<QComboBox>("cbDisplayMode")->itemText(4), QStringLiteral("Centered"));
    QCOMPARE(w<QComboBox>("cbKnobMode")->count(), 1);
    QCOMPARE(w<QSlider>("sliderBright")->value(), 100);
    QCOMPARE(w<QSlider>("sliderGridTransparency")->value(), 50);
    QVERIFY(w<QWidget>("widgetBgColor")->isVisible());
    QVERIFY(w<QWidget>("widgetBgImage")->isVisible());
    QVERIFY(w<QPushButton>("btnColor_01")->isChecked());
    QVERIFY(w<QPushButton>("btnPanel")->isChecked());
    // This grey is what a knob shows until a colour is pushed; knobPushedColours expects it on the
    // knobs that were not addressed.
    QCOMPARE(w<QLabel>("imgKnobCColor")->styleSheet(), QStringLiteral("background-color:rgb(65,65,65);"));
    QVERIFY(m_spy->isEmpty());
}

// A notch downwards would normally take a combo box to its next entry and lower a slider. The
// start values leave room for that step, apart from cbKnobMode, which has a single entry, so an
// unchanged value shows that the wheel was ignored.
void TestZd44SettingsPage::wheelChangesNothing()
{
    m_page->initPanelSleepData(300);
    m_page->initPanelBgSettingData(QStringLiteral(
        R"({"backgroundMode":0,"color":"#111111","displayMode":1,"imagePath":""})"));
    // Choosing the background above has raised events of its own; only those caused by the wheel
    // may count.
    m_spy->clear();
    for (const char* name :
         {"cbSleep", "cbPanelBgMode", "cbDisplayMode", "cbKnobMode", "sliderBright", "sliderGridTransparency"})
        wheel(w<QWidget>(name));
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(w<QComboBox>("cbSleep")->currentData().toInt(), 300);
    QCOMPARE(w<QComboBox>("cbPanelBgMode")->currentIndex(), 0);
    QCOMPARE(w<QComboBox>("cbDisplayMode")->currentIndex(), 1);
    QCOMPARE(w<QSlider>("sliderBright")->value(), 100);
    QCOMPARE(w<QSlider>("sliderGridTransparency")->value(), 50);
}

// Index 0 of the stack is the touch screen, index 1 the knobs. The two picture buttons exclude
// each other, and switching between them is navigation only, so no event is raised.
void TestZd44SettingsPage::pictureChoosesTheSection()
{
    auto* stack = w<QStackedWidget>("stackedWidget");
    click("btnKnob");
    QCOMPARE(stack->currentIndex(), 1);
    QVERIFY(w<QPushButton>("btnKnob")->isChecked());
    QVERIFY(!w<QPushButton>("btnPanel")->isChecked());
    QCOMPARE(w<QLabel>("lblKnob")->text(), QStringLiteral("Knob lights"));
    click("btnPanel");
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(w<QPushButton>("btnPanel")->isChecked());
    QVERIFY(m_spy->isEmpty());
}

// Unlike the brightness or grid initialisers, initPanelSleepData raises nothing even when it
// changes the entry: the spy is still empty after 900 seconds was set. Only a choice made by the
// user raises 314.
void TestZd44SettingsPage::sleepChoices()
{
    auto* sleep = w<QComboBox>("cbSleep");
    m_page->initPanelSleepData(900);
    QCOMPARE(sleep->currentText(), QStringLiteral("15 minutes"));
    m_page->initPanelSleepData(901); // no entry: unchanged
    QCOMPARE(sleep->currentData().toInt(), 900);
    choose(sleep, 2); // the entry already shown
    QVERIFY(m_spy->isEmpty());
    // Index 4 holds 3600, so the event carries the seconds and not the index.
    choose(sleep, 4);
    QCOMPARE(ids(), QList<int>{314});
    QCOMPARE(payload(0).toInt(), 3600);

    // The tutorial's follow-ups select without raising.
    m_spy->clear();
    m_page->setPowerSaving20Min();
    QCOMPARE(sleep->currentText(), QStringLiteral("20 minutes"));
    m_page->setPowerSavingDisable();
    QCOMPARE(sleep->currentText(), QStringLiteral("Never"));
    QVERIFY(m_spy->isEmpty());
}

// Home and End take the slider to its limits, 25 and 100. The shade over the device picture runs
// the other way: the expected alpha is 125 minus the brightness, so 25 gives 100, 75 gives 50 and
// 100 gives 25.
void TestZd44SettingsPage::brightnessShade_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("alpha");
    QTest::newRow("lowest") << int(Qt::Key_Home) << 25 << 100;
    QTest::newRow("highest") << int(Qt::Key_End) << 100 << 25;
}

void TestZd44SettingsPage::brightnessShade()
{
    QFETCH(int, key);
    QFETCH(int, value);
    QFETCH(int, alpha);
    auto* slider = w<QSlider>("sliderBright");
    // Starting at 75, between the limits, makes both keys a real change. The call itself raises
    // 317, since a new page shows 100, and is therefore cleared before the key is pressed.
    m_page->initPanelBrightData(75);
    QCOMPARE(w<QLabel>("imgPanelBright")->styleSheet(), QStringLiteral("background-color:rgba(0,0,0,50);"));
    m_spy->clear();
    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(slider->value(), value);
    QCOMPARE(ids(), QList<int>{317});
    QCOMPARE(payload(0).toInt(), value);
    QCOMPARE(w<QLabel>("imgPanelBright")->styleSheet(), QStringLiteral("background-color:rgba(0,0,0,%1);").arg(alpha));
}

// The column "shown" must equal what a new page displays, and "other" must differ from it. The
// grid's auto-hide event carries two values, the flag and the current opacity, hence the list
// {true, 50}.
void TestZd44SettingsPage::valueInitialisers_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<int>("event");
    QTest::addColumn<QVariant>("raised");
    QTest::newRow("brightness") << "bright" << QVariant(100) << QVariant(60) << 317 << QVariant(60);
    QTest::newRow("grid opacity") << "grid" << QVariant(50) << QVariant(30) << 333 << QVariant(30);
    QTest::newRow("grid auto-hide") << "hide" << QVariant(false) << QVariant(true) << 334
                                    << QVariant(QVariantList{true, 50});
    QTest::newRow("touch effects") << "touch" << QVariant(false) << QVariant(true) << 335 << QVariant(true);
}

// These initialisers raise the same event as the user's own change, but only if the value differs
// from the one shown. Code that fills the page must therefore expect to hear its own values back.
void TestZd44SettingsPage::valueInitialisers()
{
    QFETCH(QString, which);
    QFETCH(QVariant, shown);
    QFETCH(QVariant, other);
    QFETCH(int, event);
    QFETCH(QVariant, raised);
    // Picks the initialiser by the row's short name; a name other than the first three ends at the
    // touch effects.
    const auto fill = [this, which](const QVariant& v) {
        if (which == QLatin1String("bright"))
            m_page->initPanelBrightData(v.toInt());
        else if (which == QLatin1String("grid"))
            m_page->initPanelGridTransparencyData(v.toInt());
        else if (which == QLatin1String("hide"))
            m_page->initPanelGridHideData(v.toBool());
        else
            m_page->initPanelTouchEffect(v.toBool());
    };
    // Brightness 100 on a new page, for example, is no change and raises nothing, while 60 in the
    // next step raises 317 once.
    fill(shown);
    QVERIFY(m_spy->isEmpty());
    fill(other);
    QCOMPARE(ids(), QList<int>{event});
    QCOMPARE(payload(0), raised);
}

// Auto-hide empties the grid picture and locks the opacity slider, but keeps the slider's value:
// the event carries 80 both when hiding and when showing again.
void TestZd44SettingsPage::autoHideGrid()
{
    auto* slider = w<QSlider>("sliderGridTransparency");
    auto* grid = w<QLabel>("imgPanelGrid");
    m_page->initPanelGridTransparencyData(80);
    m_spy->clear();
    // The grid picture is drawn: some pixel is not fully transparent.
    const auto visible = [grid] {
        // Converting to ARGB32 makes the alpha of each pixel readable whatever the pixmap's
        // format. An empty pixmap has height 0, skips the loops and counts as not visible, just
        // like a fully transparent one.
        const QImage image = grid->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    return true;
        return false;
    };
    // Checked before the first click, so that the later "not visible" is a change and not a
    // picture that was missing from the start.
    QVERIFY(visible());

    click("ckbHideGrid");
    QCOMPARE(ids(), QList<int>{334});
    QCOMPARE(payload(0).toList(), (QVariantList{true, 80}));
    QVERIFY(!slider->isEnabled());
    QVERIFY(!visible());

    click("ckbHideGrid");
    // The spy was not cleared between the clicks, so the second event is at index 1.
    QCOMPARE(payload(1).toList(), (QVariantList{false, 80}));
    QVERIFY(slider->isEnabled());
    QVERIFY(visible());
}

// An empty stored list counts as a first start: three built-in pictures are written to the
// configuration folder, slots 4 and 5 stay empty, and the full list of five goes out with 319 to
// be stored.
void TestZd44SettingsPage::defaultSlots()
{
    m_page->initPanelBgListData({});
    QCOMPARE(ids(), QList<int>{319});
    const QStringList seeded{config("back_ground_1.png"), config("back_ground_2.png"), config("back_ground_3.png"),
                             QString(), QString()};
    QCOMPARE(payload(0).toStringList(), seeded);
    // Loading the files from disk shows that they were really written and can be decoded, not just
    // named in the list.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(!QImage(seeded[i]).isNull(), qPrintable(seeded[i]));
    QVERIFY(!w<QLabel>("imgBg_03")->pixmap().isNull());
    QVERIFY(w<QLabel>("imgBg_04")->pixmap().isNull());
    QVERIFY(w<QLabel>("imgBg_05")->pixmap().isNull());
}

// A list that is not empty is taken as stored, so nothing is seeded and 319 is not raised, even
// though only three of the five entries are given.
void TestZd44SettingsPage::storedSlots()
{
    m_page->initPanelBgListData({});
    // Slot 2's built-in picture is remembered here, to compare with after the second fill, in
    // which that entry is empty.
    const QImage second = w<QLabel>("imgBg_02")->pixmap().toImage();
    QVERIFY(!second.isNull());
    m_spy->clear();

    // The second entry empty: slot 2 keeps its picture; a stored file that is
    // gone leaves its slot empty; the short list is completed.
    const QString own = picture(QStringLiteral("own.png"), "PNG");
    m_page->initPanelBgListData({own, QString(), m_files.filePath(QStringLiteral("gone.png"))});
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(w<QLabel>("imgBg_02")->pixmap().toImage(), second);
    QCOMPARE(w<QLabel>("imgBg_01")->pixmap().size(), QSize(40, 24));
    QVERIFY(w<QLabel>("imgBg_03")->pixmap().isNull());

    // An empty slot can be chosen as well: 320 is raised with an empty path and the device picture
    // loses its background.
    click("btnBg_05");
    QCOMPARE(ids(), QList<int>{320});
    QCOMPARE(background(0).getImagePath(), QString());
    QVERIFY(w<QLabel>("imgPanelBg")->pixmap().isNull());
    click("btnBg_01");
    QCOMPARE(background(1).getImagePath(), own);
    // The same 40 x 24 file as in the slot, here enlarged five times for the device picture.
    QCOMPARE(w<QLabel>("imgPanelBg")->pixmap().size(), QSize(200, 120));
}

// Mode 0 is a picture and 1 a colour. The last column counts the 320 events: one for the mode
// leaving "no entry", and one more if the display mode also leaves 0. The colour is compared only
// for a colour fill.
void TestZd44SettingsPage::backgroundSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("raised");
    QTest::newRow("colour fill") << R"({"backgroundMode":1,"color":"#ff0000","displayMode":0,"imagePath":""})" << 1
                                 << 0 << "#ff0000" << 1;
    // The mode and then the display mode change.
    QTest::newRow("picture, tile") << R"({"backgroundMode":0,"color":"#000000","displayMode":3,"imagePath":""})"
                                   << 0 << 3 << "#000000" << 2;
    // Text that cannot be parsed acts like picture mode with display mode 0, so the mode is the
    // single change.
    QTest::newRow("text that does not parse") << "{not json" << 0 << 0 << "#000000" << 1;
}

void TestZd44SettingsPage::backgroundSetting()
{
    QFETCH(QString, setting);
    QFETCH(int, mode);
    QFETCH(int, display);
    QFETCH(QString, colour);
    QFETCH(int, raised);
    // The slots are seeded first, as the picture rows expect slot 1 to hold the first built-in
    // file.
    m_page->initPanelBgListData({});
    m_spy->clear();

    m_page->initPanelBgSettingData(setting); // the mode box had no entry
    // A list of as many 320s as the row expects. The checks below use the last event, because with
    // two events the first is raised before the display mode has changed.
    QCOMPARE(ids(), QList<int>(raised, 320));
    const BackgroundSetting last = background(raised - 1);
    QCOMPARE(int(last.getBackgroundMode()), mode);
    QCOMPARE(int(last.getDisplayMode()), display);
    // An empty image path selects slot 1 with the first built-in picture.
    QVERIFY(w<QPushButton>("btnBg_01")->isChecked());
    QVERIFY(!w<QLabel>("imgBg_01")->pixmap().isNull());
    // The two modes show opposite rows: a colour fill hides the picture row and its info button, a
    // picture hides the colour row.
    if (mode == 1) {
        QVERIFY(w<QPushButton>("btnColor_02")->isChecked());
        QCOMPARE(last.getColor().name(), colour);
        QVERIFY(w<QWidget>("widgetBgColor")->isVisible());
        QVERIFY(!w<QWidget>("widgetBgImage")->isVisible());
        QVERIFY(!w<QWidget>("btnBgInfo")->isVisible());
        QCOMPARE(w<QLabel>("imgPanelBg")->styleSheet(), QStringLiteral("background-color:rgb(255,0,0);"));
    } else {
        QCOMPARE(last.getImagePath(), config("back_ground_1.png"));
        QVERIFY(!w<QWidget>("widgetBgColor")->isVisible());
        QVERIFY(w<QWidget>("widgetBgImage")->isVisible());
        QVERIFY(w<QWidget>("btnBgInfo")->isVisible());
        QCOMPARE(w<QLabel>("imgPanelBg")->pixmap().size(), QSize(200, 120));
    }

    // The same again raises nothing.
    m_spy->clear();
    // Mode, display mode and selection already match, so a repeated fill is silent.
    m_page->initPanelBgSettingData(setting);
    QVERIFY(m_spy->isEmpty());
}

// The spy is not cleared between the choices, so background(0) to background(3) are the four
// successive events, and each index depends on the earlier steps raising exactly one.
void TestZd44SettingsPage::backgroundChoices()
{
    fillStored(QStringLiteral(R"({"backgroundMode":1,"color":"#111111","displayMode":0,"imagePath":""})"));
    // The display mode of a colour fill raises nothing and is not kept.
    choose(w<QComboBox>("cbDisplayMode"), 2);
    QVERIFY(m_spy->isEmpty());

    click("btnColor_07");
    QCOMPARE(ids(), QList<int>{320});
    QCOMPARE(background(0).getColor(), QColor(0, 0, 255));
    QCOMPARE(w<QLabel>("imgPanelBg")->styleSheet(), QStringLiteral("background-color:rgb(0,0,255);"));

    choose(w<QComboBox>("cbPanelBgMode"), 0); // picture: slot 1 is selected
    QCOMPARE(background(1).getBackgroundMode(), BackgroundSetting::BG_MODE_PICTURE);
    QCOMPARE(background(1).getImagePath(), config("back_ground_1.png"));
    // Still FILL, although entry 2 was chosen in the list while the colour fill was active.
    QCOMPARE(background(1).getDisplayMode(), BackgroundSetting::DISPLAY_MODE_FILL);

    click("btnBg_03");
    QCOMPARE(background(2).getImagePath(), config("back_ground_3.png"));
    choose(w<QComboBox>("cbDisplayMode"), 1);
    QCOMPARE(ids(), (QList<int>{320, 320, 320, 320}));
    QCOMPARE(background(3).getDisplayMode(), BackgroundSetting::DISPLAY_MODE_FIT);
    QCOMPARE(background(3).getImagePath(), config("back_ground_3.png"));
}

// The added file goes into the selected slot, here the third. Its stored name is made of the slot
// number and the file's own suffix, so photo.jpg becomes back_ground_3.jpg and takes the place of
// back_ground_3.png in the list.
void TestZd44SettingsPage::addPicture()
{
    fillStored(QStringLiteral(R"({"backgroundMode":0,"color":"#111111","displayMode":0,"imagePath":""})"));
    click("btnBg_03");
    m_spy->clear();

    const QString photo = picture(QStringLiteral("photo.jpg"), "JPEG");
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QVERIFY(QDir().mkpath(pictures));
    QString startFolder;
    // The answer has to be prepared before the click, since it is the click that opens the dialog.
    // The folder the dialog started in is returned through startFolder.
    TestSupport::answerFileDialog(photo, &startFolder);
    click("btnAddBg");
    const QString stored = config(QStringLiteral("back_ground_3.jpg"));
    QVERIFY(StoreWrites::fileExists(stored));
    // The slot list comes first, then the background that refers to the new file in it.
    QCOMPARE(ids(), (QList<int>{319, 320}));
    QCOMPARE(payload(0).toStringList(), (QStringList{config("back_ground_1.png"), config("back_ground_2.png"), stored,
                                                     QString(), QString()}));
    QCOMPARE(background(1).getBackgroundMode(), BackgroundSetting::BG_MODE_PICTURE);
    QCOMPARE(background(1).getImagePath(), stored);
    QCOMPARE(w<QLabel>("imgBg_03")->pixmap().size(), QSize(40, 24));
    QCOMPARE(w<QLabel>("imgPanelBg")->pixmap().size(), QSize(200, 120));
    // Compared as QDir and not as text, so that two spellings of the same folder are equal.
    QCOMPARE(QDir(startFolder), QDir(pictures));
}

// An empty answer stands for a cancelled dialog. The other row has the suffix of a picture but
// plain text inside, so the suffix alone must not be enough.
void TestZd44SettingsPage::addPictureRefused_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancelled") << "";
    QTest::newRow("not a picture") << "broken.png";
}

void TestZd44SettingsPage::addPictureRefused()
{
    QFETCH(QString, answer);
    QString path;
    if (!answer.isEmpty()) {
        path = m_files.filePath(answer);
        // The file object ends with this block, which closes the file and writes out its text
        // before the dialog hands the path to the page.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
    }
    // No slot is selected yet: slot 1 is taken, and keeps its picture.
    m_page->initPanelBgListData({});
    QVERIFY(!w<QPushButton>("btnBg_01")->isChecked());
    const QImage before = w<QLabel>("imgBg_01")->pixmap().toImage();
    m_spy->clear();
    TestSupport::answerFileDialog(path);
    click("btnAddBg");
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(w<QLabel>("imgBg_01")->pixmap().toImage(), before);
    QVERIFY(StoreWrites::fileAbsent(config(QStringLiteral("back_ground_1.png.broken"))));
    // Beyond the picture shown, the slot's path must be unchanged too: choosing slot 1 still
    // reports the built-in file.
    click("btnBg_01");
    QCOMPARE(background(0).getImagePath(), config("back_ground_1.png"));
}

// In the second row the sleep time, brightness, grid and touch effects already have their restored
// values; only the background differs.
void TestZd44SettingsPage::restoreOrder_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("every value differs") << true;
    QTest::newRow("values already restored, 20 minutes shown") << false;
}

// Restoring goes through the controls from top to bottom, so values that are already right raise
// nothing. Two events do not depend on a difference: 314 is raised although 20 minutes is shown,
// and 319 comes last in both rows.
void TestZd44SettingsPage::restoreOrder()
{
    QFETCH(bool, changed);
    m_page->initPanelBgListData({});
    m_page->initPanelSleepData(changed ? 300 : 1200);
    m_page->initPanelBrightData(changed ? 40 : 75);
    m_page->initPanelGridTransparencyData(changed ? 20 : 50);
    m_page->initPanelGridHideData(changed);
    // Touch effects are restored to on, so the start value is the opposite of the row's flag: off
    // when the values are to differ.
    m_page->initPanelTouchEffect(!changed);
    m_page->initPanelBgSettingData(QStringLiteral(
        R"({"backgroundMode":0,"color":"#111111","displayMode":3,"imagePath":""})"));
    // Slot 2 is selected so that the return to slot 1, checked at the end, is a real change.
    click("btnBg_02");
    m_spy->clear();

    click("btnPanelRestore");
    const QList<int> expected =
        changed ? QList<int>{314, 317, 333, 334, 320, 335, 319} : QList<int>{314, 320, 319};
    QCOMPARE(ids(), expected);
    QCOMPARE(payload(0).toInt(), 1200);
    // 320 is at position 4 in the long list and at position 1 in the short one, so the position is
    // looked up.
    const BackgroundSetting bg = background(expected.indexOf(320));
    QCOMPARE(bg.getBackgroundMode(), BackgroundSetting::BG_MODE_COLOR);
    QCOMPARE(bg.getColor(), QColor(17, 17, 17));
    QCOMPARE(bg.getDisplayMode(), BackgroundSetting::DISPLAY_MODE_FILL);
    QVERIFY(w<QCheckBox>("ckbTouchEffect")->isChecked());
    // These positions hold only for the long list; the short one has just three events.
    if (changed) {
        QCOMPARE(payload(5).toBool(), true);
        QCOMPARE(payload(1).toInt(), 75);
        QCOMPARE(payload(2).toInt(), 50);
        // The opacity sent along is already 50 and no longer 20, which depends on the grid opacity
        // being restored before auto-hide.
        QCOMPARE(payload(3).toList(), (QVariantList{false, 50}));
    }
    QCOMPARE(payload(expected.size() - 1).toStringList(),
             (QStringList{config("back_ground_1.png"), config("back_ground_2.png"), config("back_ground_3.png"),
                          QString(), QString()}));
    QCOMPARE(w<QComboBox>("cbSleep")->currentData().toInt(), 1200);
    QCOMPARE(w<QComboBox>("cbDisplayMode")->currentIndex(), 0);
    QVERIFY(w<QPushButton>("btnBg_01")->isChecked());
    QVERIFY(w<QPushButton>("btnColor_01")->isChecked());
    QVERIFY(w<QWidget>("widgetBgColor")->isVisible());
    QVERIFY(w<QSlider>("sliderGridTransparency")->isEnabled());
}

void TestZd44SettingsPage::infoTips()
{
    // Working from construction on: no initialiser needed, one tip per click.
    click("btnSleepInfo");
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().startsWith(QStringLiteral(
        "<span style=\"background-color:#232222;font-size:13px;color:#A1A1A1;border: 1px solid #000000;\">")));
    QVERIFY(QToolTip::text().contains(QStringLiteral("goes into sleep mode")));
    QVERIFY(QToolTip::text().endsWith(QStringLiteral("</span>")));
    QToolTip::hideText();
    m_page->initPanelSleepData(0);
    // Picture mode is needed here, as a colour fill hides btnBgInfo. The same setting is given
    // twice to show that repeated filling leaves the button working.
    m_page->initPanelBgSettingData(QStringLiteral(
        R"({"backgroundMode":0,"color":"#111111","displayMode":0,"imagePath":""})"));
    m_page->initPanelBgSettingData(QStringLiteral(
        R"({"backgroundMode":0,"color":"#111111","displayMode":0,"imagePath":""})"));
    click("btnBgInfo");
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(QStringLiteral("Background Resolution 800 x 480 px<br>Support Formats PNG, JPG")));
    QToolTip::hideText();
}

// --- knobs -------------------------------------------------------------------

void TestZd44SettingsPage::knobLockDisplay()
{
    // Mode 0 lets the lights follow the knob's action. Filling the section raises 324 with that
    // mode and leaves no colour to choose, so the colour buttons and the colour row are hidden.
    m_page->initKnobData(0, knobLed(Qt::red, 0), knobLed(Qt::green, 1), knobLed(Qt::blue, 2),
                         knobLed(Qt::yellow, 3));
    QCOMPARE(ids(), QList<int>{324});
    QCOMPARE(payload(0).toInt(), 0);
    // The touch screen is the section on show, so isVisible() would be false for every knob
    // control. isHidden() tells whether the control itself was hidden.
    for (const char* name : {"btnKnobAColor", "btnKnobBColor", "btnKnobCColor", "btnKnobDColor", "widgetKnobColor"})
        QVERIFY2(w<QWidget>(name)->isHidden(), name);
    QVERIFY(!w<QLabel>("lblKnobDText")->pixmap().isNull());
    QVERIFY(m_page->isKnobLockMode());
    QCOMPARE(w<QComboBox>("cbKnobMode")->currentText(), QStringLiteral("Follow the knob action"));
    QCOMPARE(w<QLabel>("lblKnob")->text(), QStringLiteral("Knob lights"));
}

// After a restore the four knobs are blue, also knob B, which was pushed to green before. The
// colour goes out first with 323, the mode follows with 324.
void TestZd44SettingsPage::knobRestore()
{
    m_page->initKnobData(0, knobLed(Qt::red, 0), knobLed(Qt::green, 1), knobLed(Qt::blue, 2),
                         knobLed(Qt::yellow, 3));
    m_page->updateKnobData({{QStringLiteral("id"), 1}, {QStringLiteral("color"), QStringLiteral("#00ff00")}});
    // The restore button lies in the knob section, which must be open for a mouse click to reach
    // it.
    click("btnKnob");
    m_spy->clear();
    click("btnKnobRestore");
    QCOMPARE(ids(), (QList<int>{323, 324}));
    QCOMPARE(payload(0).value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(payload(1).toInt(), 0);
    for (const char* name : {"imgKnobAColor", "imgKnobBColor", "imgKnobCColor", "imgKnobDColor"})
        QCOMPARE(w<QLabel>(name)->styleSheet(), QStringLiteral("background-color:rgb(0,0,255);"));
    for (const char* name : {"btnKnobAColor", "btnKnobDColor", "widgetKnobColor"})
        QVERIFY2(w<QWidget>(name)->isHidden(), name);
}

// One pushed colour and the style expected on each knob, A to D. Ids outside 0 to 3, or of another
// type, leave the four of them grey.
void TestZd44SettingsPage::knobPushedColours_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("styles");
    const QString grey = QStringLiteral("background-color:rgb(65,65,65);");
    // The colour is written with its alpha, so black with alpha 0 is told apart from plain black
    // and shown as fully transparent.
    QTest::newRow("C off: transparent black") << QVariant(2) << QColor(0, 0, 0, 0).name(QColor::HexArgb)
                                              << QStringList{grey, grey, "background-color:rgba(0,0,0,0%);", grey};
    QTest::newRow("A red") << QVariant(0) << "#ff0000"
                           << QStringList{"background-color:rgb(255,0,0);", grey, grey, grey};
    // An unknown colour name makes an invalid QColor, whose channels are 0; the knob turns black
    // and does not keep its grey.
    QTest::newRow("D a colour of no name") << QVariant(3) << "nonsense"
                                           << QStringList{grey, grey, grey, "background-color:rgb(0,0,0);"};
    QTest::newRow("id 7: nothing") << QVariant(7) << "#ff0000" << QStringList{grey, grey, grey, grey};
    QTest::newRow("id -1: nothing") << QVariant(-1) << "#ff0000" << QStringList{grey, grey, grey, grey};
    QTest::newRow("id as text: nothing") << QVariant("x") << "#ff0000" << QStringList{grey, grey, grey, grey};
}

void TestZd44SettingsPage::knobPushedColours()
{
    QFETCH(QVariant, id);
    QFETCH(QString, colour);
    QFETCH(QStringList, styles);
    QJsonObject pushed{{QStringLiteral("color"), colour}};
    // fromVariant keeps the type of the row's id: 2 becomes a JSON number, "x" a JSON string.
    pushed.insert(QStringLiteral("id"), QJsonValue::fromVariant(id));
    m_page->updateKnobData(pushed);
    const QStringList views{"imgKnobAColor", "imgKnobBColor", "imgKnobCColor", "imgKnobDColor"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w<QLabel>(qPrintable(views[i]))->styleSheet(), styles[i]);
    // A pushed colour is for display only and is not sent back as an event.
    QVERIFY(m_spy->isEmpty());
}

// Creates the QApplication that widgets need before the first test function runs.
QTEST_MAIN(TestZd44SettingsPage)
#include "tst_zd44settings_page.moc"
