// The ZD77 hardware page driven through its real controls offscreen (clicks,
// keys on sliders, wheel events) with a spy on eventDidDispatch: the panel
// fills and what they raise, the restore order, the slot pictures in the
// configuration folder (the real file dialog answered here), the function-key
// and knob lights and the aura preview.

#include "TestHome.h"
#include "ui/settings/WidgetZd77SettingHardware.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "device/BackgroundSetting.h"
#include "device/LedSetting.h"

#include "OrvPaths.h"
#include "StoreWrites.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMovie>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>

#include <memory>

using DialogTest::part;
using DialogTest::whenModal;

namespace {

// The speed argument does double duty here. The aura tests pass a real speed, while the
// function-key and knob tests pass 0 to 3 and 0 to 1 in argument order, the same numbers they
// later expect from getNodeIndex().
LedSetting led(LedSetting::LED_SECTION section, LedSetting::LED_MODE mode, const QColor& colour, int speed,
               bool peak = false)
{
    LedSetting l(section);
    l.setMode(mode);
    l.setColor(colour);
    l.setSpeed(speed);
    l.setPeakEnable(peak);
    return l;
}

// Builds the full path of a file in the configuration folder, so a test can compare it with the
// picture paths the page raises. It only joins strings and does not check that the file exists.
QString config(const QString& name)
{
    return OrvPaths::path(OrvPaths::Config) + QLatin1Char('/') + name;
}

} // namespace

// Qt Test runs the private slots in turn. A slot ending in _data supplies the rows for the slot of
// the same name, and init() and cleanup() run around each row, so no row sees the page or the spy
// of another. Tests fill the page through its init...Data() calls, clear the spy, act on a
// control, then compare what was raised.
class TestHardwarePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sleepFillAndShortcuts();
    void backgroundFill();
    void brightnessFill_data();
    void brightnessFill();
    void slotListFill_data();
    void slotListFill();
    void panelRestoreOrder_data();
    void panelRestoreOrder();
    void addPicture();
    void addPictureRefused_data();
    void addPictureRefused();
    void displayModeInColourModeRaisesNothing();
    void wheelChangesNothing();
    void navigation();
    void touchEffectFollowsBackgroundRow_data();
    void touchEffectFollowsBackgroundRow();

    void fnKeyFill_data();
    void fnKeyFill();
    void fnKeyBrightnessAndColour();
    void fnKeyStoredColourShown_data();
    void fnKeyStoredColourShown();
    void fnKeyRestore();

    void knobFill();
    void knobPeakAndFocus();
    void knobRestore();

    void auraFill();
    void auraModes();
    void auraRestore();
    void auraRowsLeaveNoGaps_data();
    void auraRowsLeaveNoGaps();

private:
    // Looks a control up by its object name in the current page, so the pointer is good only until
    // cleanup() destroys that page. T may be a base class of the real control, as in click(),
    // which asks for QAbstractButton.
    template <typename T>
    T* w(const char* name)
    {
        return part<T>(*m_page, name);
    }
    // Collects the second argument of each recorded signal, oldest first. Comparing the whole list
    // checks the number of events, their kind and their order in one step.
    QList<int> ids() const
    {
        QList<int> out;
        for (const QList<QVariant>& e : *m_spy)
            out << e.at(1).toInt();
        return out;
    }
    // Returns the third signal argument, a QVariant whose type depends on the event id. The index
    // must be below the spy's size, which is why most tests compare ids() first.
    QVariant payload(int index) const { return m_spy->at(index).at(2); }
    // The mouse events go straight to the button, so this also works for a button on a stacked
    // page that is not in front.
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }
    // Writes a small one-colour image into the temporary folder and returns its path. The format
    // is passed separately because the file name is up to the caller. Failure ends the run through
    // qFatal, since QVERIFY returns without a value and cannot be used in a function that returns
    // one.
    QString picture(const QString& name, const char* format)
    {
        QImage image(40, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_files.filePath(name);
        if (!image.save(path, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Answers the next file dialog with `path` (empty: cancels).
    void answerFileDialog(const QString& path)
    {
        // Call this before the click that opens the dialog: the click does not return while the
        // dialog is modal, so the answer must already be waiting. The lambda copies the path
        // because it runs after this function has returned.
        whenModal<QFileDialog>(this, [path](QFileDialog& dialog) {
            if (path.isEmpty()) {
                dialog.reject();
                return;
            }
            // The name is that of the line edit inside Qt's own file dialog, so this depends on
            // the dialog being Qt's widget version and not a native one.
            part<QLineEdit>(dialog, "fileNameEdit")->setText(path);
            // QFileDialog makes done() protected while QDialog has it public, hence the cast. The
            // call is virtual, so the file dialog's own done() still runs, but the checks in its
            // accept() are skipped.
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        });
    }
    // Null while the label shows no movie, for example in the constant mode. Fetch it again after
    // a mode or colour change, because the page may have replaced the movie.
    QMovie* auraMovie() { return w<QLabel>("imgArua")->movie(); }

    // Lives as long as the test object, so its files stay from one test to the next and the names
    // used in it must not clash.
    QTemporaryDir m_files;
    std::unique_ptr<WidgetZd77SettingHardware> m_page;
    // Watches the page above. It is declared after the page so that it is also destroyed before
    // it.
    std::unique_ptr<QSignalSpy> m_spy;
};

void TestHardwarePage::initTestCase()
{
    // A home of its own: the test-mode folders are shared by every test
    // process, and the pictures written here would race with other tests.
    useTemporaryHome();
    // Several tests compare visible texts such as "15 minutes", "Never" and "Bottom right key",
    // which hold only with the English texts loaded.
    QVERIFY(DialogTest::installEnglish());
    QVERIFY(m_files.isValid());
}

// Gives each test row a new page that has received no stored values yet.
void TestHardwarePage::init()
{
    m_page = std::make_unique<WidgetZd77SettingHardware>();
    m_page->show();
    // The checks with isVisible() need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Created last, so events raised while the page is built and shown are not counted. Tests that
    // expect an empty spy without clearing it first rely on this.
    m_spy = std::make_unique<QSignalSpy>(m_page.get(), &WidgetZd77SettingHardware::eventDidDispatch);
}

void TestHardwarePage::cleanup()
{
    m_spy.reset();
    m_page.reset();
    // Comes after the page is destroyed, so that the helper's file from this test is gone by the
    // time init() builds the next page.
    KxHardwarePageSettingHelper().removeFile();
}

// --- touch panel ---------------------------------------------------------------

void TestHardwarePage::sleepFillAndShortcuts()
{
    // Sleep times are in seconds: 900 is 15 minutes and 1200 is 20 minutes. The value 0 stands for
    // "Never".
    auto* sleep = w<QComboBox>("cbSleep");
    m_page->initPanelSleepData(900);
    QCOMPARE(sleep->currentText(), QStringLiteral("15 minutes"));
    m_page->initPanelSleepData(901); // no item carries it
    QCOMPARE(sleep->currentData().toInt(), 900);
    QVERIFY(m_spy->isEmpty());

    m_page->initPanelSleepData(1200);
    m_page->setPowerSaving20Min(); // already shown: raised all the same
    m_page->setPowerSavingDisable();
    // The first event repeats the 1200 already shown and the second is the change to 0. The two
    // fills before them raised nothing, or the list would be longer.
    QCOMPARE(ids(), (QList<int>{314, 314}));
    QCOMPARE(payload(0).toInt(), 1200);
    QCOMPARE(payload(1).toInt(), 0);
    QCOMPARE(sleep->currentText(), QStringLiteral("Never"));
}

void TestHardwarePage::backgroundFill()
{
    const QString red = QStringLiteral(
        R"({"backgroundMode":1,"color":"#ff0000","displayMode":0,"imagePath":"","powerSaving":0})");
    m_page->initPanelBgSettingData(red);
    // A new page differs from this background, so the fill raises it once, as one complete
    // BackgroundSetting.
    QCOMPARE(ids(), QList<int>{320});
    const auto bg = payload(0).value<BackgroundSetting>();
    QCOMPARE(bg.getBackgroundMode(), BackgroundSetting::BG_MODE_COLOR);
    QCOMPARE(bg.getColor(), QColor(Qt::red));
    QVERIFY(w<QPushButton>("btnColor_02")->isChecked());
    QVERIFY(w<QWidget>("widgetBgColor")->isVisible());
    QVERIFY(!w<QWidget>("widgetBgImage")->isVisible());
    QCOMPARE(w<QLabel>("imgPanelBg")->styleSheet(), QStringLiteral("background-color:rgb(255,0,0);"));
    // An empty picture path checks slot 1.
    QVERIFY(w<QPushButton>("btnBg_01")->isChecked());

    m_spy->clear();
    // The same text again changes nothing, so nothing may be raised.
    m_page->initPanelBgSettingData(red);
    QVERIFY(m_spy->isEmpty());

    // Unreadable: the previous background stays; a colour in no palette entry
    // keeps the checked button, which the colour mode then shows.
    m_page->initPanelBgSettingData(QStringLiteral("{not json"));
    // This text parses but carries only the mode. Like the broken text before it, it raises
    // nothing and leaves the checked colour button alone.
    m_page->initPanelBgSettingData(QStringLiteral(R"({"backgroundMode":1})"));
    QVERIFY(m_spy->isEmpty());
    QVERIFY(w<QPushButton>("btnColor_02")->isChecked());

    // Picture mode of a path in no slot: the mode change raises the path of
    // the checked slot.
    m_page->initPanelBgSettingData(QStringLiteral(
        R"({"backgroundMode":0,"color":"#123456","displayMode":2,"imagePath":"/nowhere.png"})"));
    QCOMPARE(ids(), (QList<int>{320, 320}));
    // The second event, caused by the mode change, must already carry the display mode from the
    // same text: 2 is stretch.
    QCOMPARE(payload(1).value<BackgroundSetting>().getDisplayMode(), BackgroundSetting::DISPLAY_MODE_STRETCH);
    QVERIFY(w<QWidget>("widgetBgImage")->isVisible());
    QVERIFY(w<QWidget>("btnBgInfo")->isVisible());
}

// The slider runs from 25 to 100. A fill outside that range is clamped, and what decides whether
// an event is raised is the clamped value: 150 on a slider at 100 ends at 100 and is no change.
void TestHardwarePage::brightnessFill_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("raised");
    QTest::newRow("150 on 100: clamped, unchanged") << 100 << 150 << 100 << false;
    QTest::newRow("150 on 60: clamped, raised") << 60 << 150 << 100 << true;
    QTest::newRow("10 on 60: lowest") << 60 << 10 << 25 << true;
}

void TestHardwarePage::brightnessFill()
{
    QFETCH(int, start);
    QFETCH(int, fill);
    QFETCH(int, shown);
    QFETCH(bool, raised);
    auto* slider = w<QSlider>("sliderBright");
    slider->setValue(start);
    // Setting the start value may itself raise an event, which must not count towards the fill.
    m_spy->clear();
    m_page->initPanelBrightData(fill);
    QCOMPARE(slider->value(), shown);
    QCOMPARE(ids(), raised ? QList<int>{317} : QList<int>{});
    if (raised)
        QCOMPARE(payload(0).toInt(), shown);
    // The preview lays black over the panel picture with an opacity of 125 minus the brightness,
    // so 100 gives 25 and 60 would give 65. A brighter panel has a thinner shade.
    QCOMPARE(w<QLabel>("imgPanelBright")->styleSheet(),
             QStringLiteral("background-color:rgba(0,0,0,%1);").arg(125 - shown));
}

// The page has five picture slots. Of seven paths the sixth and seventh are dropped, so slot 5
// holds "e". With two paths slots 3 to 5 become empty strings. The paths name no real files,
// because only the strings matter here.
void TestHardwarePage::slotListFill_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("slot5");
    QTest::newRow("seven paths are cut") << QStringList{"a", "b", "c", "d", "e", "f", "g"} << "e";
    QTest::newRow("two paths are padded") << QStringList{"a", "b"} << "";
}

void TestHardwarePage::slotListFill()
{
    QFETCH(QStringList, list);
    QFETCH(QString, slot5);
    m_page->initPanelBgListData(list);
    // Unlike the empty list further down, a list with entries is taken over without an event.
    QVERIFY(m_spy->isEmpty());
    // The click raises the background with the path of that slot, which makes the stored fifth
    // entry visible to the test.
    click("btnBg_05");
    QCOMPARE(ids(), QList<int>{320});
    QCOMPARE(payload(0).value<BackgroundSetting>().getImagePath(), slot5);

    // The empty list seeds the three built-in pictures.
    m_spy->clear();
    m_page->initPanelBgListData({});
    QCOMPARE(ids(), QList<int>{319});
    const QStringList seeded{config("back_ground_1.png"), config("back_ground_2.png"), config("back_ground_3.png"),
                             QString(), QString()};
    // The raised list has all five places, with empty strings for the two slots that have no
    // picture.
    QCOMPARE(payload(0).toStringList(), seeded);
    // Reading the size back from disk shows that the picture was really written to the
    // configuration folder and can be decoded.
    QCOMPARE(QImage(seeded[1]).size(), QSize(800, 480));
    QVERIFY(!w<QLabel>("imgBg_03")->pixmap().isNull());
    QVERIFY(w<QLabel>("imgBg_05")->pixmap().isNull());
}

// The two rows separate the events that a restore raises only on a change from those raised
// regardless. Ids 314 and 319 come in both rows although the second row starts at the restored
// values.
void TestHardwarePage::panelRestoreOrder_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("every value differs") << true;
    QTest::newRow("values already restored") << false;
}

void TestHardwarePage::panelRestoreOrder()
{
    QFETCH(bool, changed);
    // For the unchanged row these four fills are the restore values themselves: brightness 75,
    // transparency 50, grid shown and touch effect on.
    m_page->initPanelBrightData(changed ? 40 : 75);
    m_page->initPanelGridTransparencyData(changed ? 20 : 50);
    m_page->initPanelGridHideData(changed);
    m_page->initPanelTouchEffect(!changed);
    // Done in both rows, so the background always differs from the restored #111111 and 320 is
    // expected in both lists.
    click("btnColor_05");
    m_spy->clear();

    click("btnPanelRestore");
    const QList<int> expected = changed ? QList<int>{314, 317, 333, 334, 320, 335, 319} : QList<int>{314, 320, 319};
    QCOMPARE(ids(), expected);
    QCOMPARE(payload(0).toInt(), 1200);
    // The background event sits at index 4 in the long list and at index 1 in the short one, so
    // its place is looked up.
    const auto bg = payload(expected.indexOf(320)).value<BackgroundSetting>();
    QCOMPARE(bg.getBackgroundMode(), BackgroundSetting::BG_MODE_COLOR);
    QCOMPARE(bg.getColor().name(), QStringLiteral("#111111"));
    QCOMPARE(bg.getDisplayMode(), BackgroundSetting::DISPLAY_MODE_FILL);
    // Indexes 1, 3 and 5 stand for ids 317, 334 and 335 only in the long list. The short list has
    // three entries with other meanings.
    if (changed) {
        QCOMPARE(payload(1).toInt(), 75);
        QCOMPARE(payload(3).toList(), (QVariantList{false, 50}));
        QCOMPARE(payload(5).toBool(), true);
    }
    // The picture list is the last event in both rows, and it starts again with the first built-in
    // picture.
    QCOMPARE(payload(expected.size() - 1).toStringList().value(0), config("back_ground_1.png"));
    QVERIFY(w<QSlider>("sliderGridTransparency")->isEnabled());
    QCOMPARE(w<QComboBox>("cbSleep")->currentData().toInt(), 1200);

    // Brightness 25 gives the darkest shade.
    m_page->initPanelBrightData(25);
    QCOMPARE(w<QLabel>("imgPanelBright")->styleSheet(), QStringLiteral("background-color:rgba(0,0,0,100);"));
}

void TestHardwarePage::addPicture()
{
    // Seeds slots 1 to 3 and leaves slot 4 empty. The click then checks slot 4, which makes it the
    // target of the added picture.
    m_page->initPanelBgListData({});
    click("btnBg_04");
    m_spy->clear();

    const QString photo = picture(QStringLiteral("photo.jpeg"), "JPEG");
    // Must stand before the click on btnAddBg, which opens the dialog.
    answerFileDialog(photo);
    click("btnAddBg");
    // The stored copy is named after the slot and keeps the suffix of the chosen file: photo.jpeg
    // added to slot 4 becomes back_ground_4.jpeg.
    const QString stored = config(QStringLiteral("back_ground_4.jpeg"));
    QVERIFY(StoreWrites::fileExists(stored));
    QVERIFY(!w<QLabel>("imgBg_04")->pixmap().isNull());
    // The new list is raised first and the background that uses the picture second.
    QCOMPARE(ids(), (QList<int>{319, 320}));
    QCOMPARE(payload(0).toStringList().value(3), stored);
    QCOMPARE(payload(0).toStringList().size(), 5);
    const auto bg = payload(1).value<BackgroundSetting>();
    // Adding a picture also makes it the current background, in picture mode.
    QCOMPARE(bg.getBackgroundMode(), BackgroundSetting::BG_MODE_PICTURE);
    QCOMPARE(bg.getImagePath(), stored);
    QVERIFY(!w<QLabel>("imgPanelBg")->pixmap().isNull());
}

void TestHardwarePage::addPictureRefused_data()
{
    // An empty answer cancels the dialog. Any other value is the name of a file that the test
    // fills with plain text, so it has a picture's suffix but cannot be decoded.
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancelled") << "";
    QTest::newRow("not a picture") << "broken.png";
}

void TestHardwarePage::addPictureRefused()
{
    QFETCH(QString, answer);
    QString path;
    if (!answer.isEmpty()) {
        path = m_files.filePath(answer);
        // The file object ends with this block, which closes it and writes its content out before
        // the page tries to read it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
    }
    // No slot checked: slot 1 is taken, and keeps its picture.
    m_page->initPanelBgListData({});
    const QImage before = w<QLabel>("imgBg_01")->pixmap().toImage();
    m_spy->clear();
    answerFileDialog(path);
    click("btnAddBg");
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(w<QLabel>("imgBg_01")->pixmap().toImage(), before);
    // The picture shown could be unchanged while the stored path is not, so the click raises the
    // slot's path for comparison.
    click("btnBg_01");
    QCOMPARE(payload(0).value<BackgroundSetting>().getImagePath(), config("back_ground_1.png"));
}

// The display mode says how a picture is laid out, so a change is raised only while a picture is
// the background.
void TestHardwarePage::displayModeInColourModeRaisesNothing()
{
    m_page->initPanelBgSettingData(QStringLiteral(R"({"backgroundMode":1,"color":"#111111","displayMode":0,"imagePath":""})"));
    m_spy->clear();
    auto* display = w<QComboBox>("cbDisplayMode");
    display->setCurrentIndex(3);
    QVERIFY(m_spy->isEmpty());
    click("btnBg_02"); // picture mode now
    m_spy->clear();
    // Differs from the index 3 chosen above, because a combo box reports only a real change.
    display->setCurrentIndex(1);
    QCOMPARE(ids(), QList<int>{320});
    QCOMPARE(payload(0).value<BackgroundSetting>().getDisplayMode(), BackgroundSetting::DISPLAY_MODE_FIT);
}

// Sends one wheel notch downwards to each control directly. A value changed that way would be easy
// to miss for a user who only meant to scroll the page.
void TestHardwarePage::wheelChangesNothing()
{
    m_page->initPanelSleepData(300);
    for (const char* name : {"cbSleep", "sliderBright", "sliderGridTransparency"}) {
        QWidget* control = w<QWidget>(name);
        const QPoint centre = control->rect().center();
        QWheelEvent wheel(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    }
    // The spy has not been cleared since init(), so this also covers the sleep fill at the top and
    // the transparency slider, whose value is not read.
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(w<QComboBox>("cbSleep")->currentData().toInt(), 300);
    QCOMPARE(w<QSlider>("sliderBright")->value(), 100);
}

void TestHardwarePage::navigation()
{
    // The pages by index are 0 touch panel, 1 function keys, 2 knobs and 3 aura.
    auto* stack = w<QStackedWidget>("stackedWidget");
    click("btnKnob");
    QCOMPARE(stack->currentIndex(), 2);
    click("btnAura");
    QCOMPARE(stack->currentIndex(), 3);
    // The fourth key gets magenta at half brightness: darker(200) halves 255 to 127. It must still
    // be recognised as the palette's magenta, button 09, with 127 on the brightness slider.
    m_page->initFnkeyData(led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, QColor(0, 0, 255), 0),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, QColor(0, 255, 0), 1),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, QColor(0, 255, 0), 2),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, QColor(255, 0, 255, 255).darker(200), 3));
    m_spy->clear();
    // Choosing a key opens its page and loads its colour and brightness into the controls. The
    // empty spy at the end shows that this loading raises nothing.
    click("btnFnkeyColorModeRB");
    QCOMPARE(stack->currentIndex(), 1);
    QCOMPARE(w<QLabel>("lblFnKeyPosition")->text(), QStringLiteral("Bottom right key"));
    QVERIFY(w<QPushButton>("btnFnKeyColor_09")->isChecked());
    QCOMPARE(w<QSlider>("sliderFnKeyBright")->value(), 127);
    // Switches the page only. The key chosen before stays checked in the device picture.
    m_page->setStackPage(WidgetZd77SettingHardware::PAGE_TOUCH_PANEL);
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(w<QPushButton>("btnFnkeyColorModeRB")->isChecked());
    QVERIFY(m_spy->isEmpty());
}

// --- function keys -------------------------------------------------------------

void TestHardwarePage::fnKeyFill_data()
{
    // The raised column is the number of events the fill causes, and comboIndex is -1 when the
    // mode box has no item for the mode.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("raised");
    QTest::addColumn<int>("comboIndex");
    QTest::newRow("constant") << 1 << 1 << 1;
    QTest::newRow("image colour") << 2 << 1 << 2;
    QTest::newRow("breathe is not offered") << 3 << 0 << -1;
}

void TestHardwarePage::fnKeyFill()
{
    QFETCH(int, mode);
    QFETCH(int, raised);
    QFETCH(int, comboIndex);
    const QColor blue(0, 0, 255);
    // Only the first key's mode varies and the other three are off, so the results show that the
    // mode box follows the first key.
    m_page->initFnkeyData(led(LedSetting::SECTION_FN_KEY, LedSetting::LED_MODE(mode), blue, 0),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, blue, 1),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, blue, 2),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, blue, 3));
    QCOMPARE(m_spy->size(), raised);
    QCOMPARE(w<QComboBox>("cbFnKeyMode")->currentIndex(), comboIndex);
    if (raised) {
        QCOMPARE(int(payload(0).value<LedSetting>().getMode()), mode);
        QCOMPARE(payload(0).value<LedSetting>().getNodeIndex(), 0);
    }
    if (mode == 1) {
        QVERIFY(w<QPushButton>("btnFnKeyColorModeLT")->isChecked());
        // The function-key page is not in front here, so isVisible() would be false for everything
        // on it. isHidden() tells whether the row itself was hidden.
        QVERIFY(!w<QWidget>("widgetFnKeyColor")->isHidden());
    }
    if (mode == 2) {
        // The key images colour the keys: the picture marks the four keys,
        // not the touch panel.
        QVERIFY(w<QPushButton>("btnFnKeyImageMode")->isChecked());
        QVERIFY(!w<QPushButton>("btnPanel")->isChecked());
        QVERIFY(!w<QWidget>("widgetFnKeyImageMode")->isHidden());
        QVERIFY(w<QWidget>("widgetFnKeyOffMode")->isHidden());
        QVERIFY(w<QWidget>("widgetFnKeyColorMode")->isHidden());
        QVERIFY(w<QWidget>("widgetFnKeyColor")->isHidden());
        // A click on the marked keys opens their section.
        click("btnPanel");
        click("btnFnKeyImageMode");
        QCOMPARE(w<QStackedWidget>("stackedWidget")->currentIndex(), 1);
        QVERIFY(w<QPushButton>("btnFnKeyImageMode")->isChecked());
        QCOMPARE(w<QLabel>("lblFnKeyPosition")->text(), QStringLiteral("Key image color"));
    }
}

void TestHardwarePage::fnKeyBrightnessAndColour()
{
    m_page->initFnkeyData(led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, QColor(255, 0, 0), 0),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, QColor(255, 0, 0), 1),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, QColor(255, 0, 0), 2),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, QColor(255, 0, 0), 3));
    // Selects the bottom left key, whose node index is 2, so the edits below must reach this key
    // alone.
    click("btnFnkeyColorModeLB");
    m_spy->clear();
    click("btnFnKeyColor_07");
    auto* slider = w<QSlider>("sliderFnKeyBright");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home); // 25
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(slider, Qt::Key_Right); // steps of 5
    QCOMPARE(slider->value(), 125);
    // One event for the colour click, one for Home and twenty for the arrow keys. The arrows go
    // from 25 in steps of 5 to 125.
    QCOMPARE(m_spy->size(), 22);
    const auto last = payload(m_spy->size() - 1).value<LedSetting>();
    QCOMPARE(last.getNodeIndex(), 2);
    // The brightness scales the palette colour: pure blue at 125 becomes (0, 0, 125), and 125 is
    // 7d in hexadecimal.
    QCOMPARE(last.getColor().name(), QStringLiteral("#00007d"));
    QCOMPARE(w<QLabel>("imgFnkeyColorLB")->styleSheet(), QStringLiteral("background-color:rgb(0,0,125);"));
    // The top left key keeps its red, which shows that the edits did not spill over to another
    // key.
    QCOMPARE(w<QLabel>("imgFnkeyColorLT")->styleSheet(), QStringLiteral("background-color:rgb(255,0,0);"));

    // Image-colour mode selects no key: the slider raises nothing.
    w<QComboBox>("cbFnKeyMode")->setCurrentIndex(2);
    m_spy->clear();
    QTest::keyClick(slider, Qt::Key_Left);
    click("btnFnKeyColor_01");
    QVERIFY(m_spy->isEmpty());
}

// A stored colour is split into a palette colour and a brightness, which is its largest channel.
// (127, 0, 0) gives red and 127. Grey (32, 32, 32) fits no palette entry, so button 05, checked
// beforehand, stays checked while the slider still goes to 32.
void TestHardwarePage::fnKeyStoredColourShown_data()
{
    QTest::addColumn<QColor>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("slider");
    QTest::newRow("dim red is palette red") << QColor(127, 0, 0) << "btnFnKeyColor_01" << 127;
    QTest::newRow("grey matches nothing") << QColor(32, 32, 32) << "btnFnKeyColor_05" << 32;
}

void TestHardwarePage::fnKeyStoredColourShown()
{
    QFETCH(QColor, stored);
    QFETCH(QString, checked);
    QFETCH(int, slider);
    click("btnFnKeyColor_05"); // selected id is the panel: only checks
    QVERIFY(m_spy->isEmpty());
    m_page->initFnkeyData(led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, stored, 0),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, stored, 1),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, stored, 2),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, stored, 3));
    QVERIFY(w<QPushButton>(qPrintable(checked))->isChecked());
    QCOMPARE(w<QSlider>("sliderFnKeyBright")->value(), slider);
}

void TestHardwarePage::fnKeyRestore()
{
    m_page->initFnkeyData(led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, QColor(0, 80, 0), 0),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, QColor(0, 80, 0), 1),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, QColor(0, 80, 0), 2),
                          led(LedSetting::SECTION_FN_KEY, LedSetting::MODE_OFF, QColor(0, 80, 0), 3));
    m_spy->clear();
    click("btnFnKeyRestore");
    // The colour event comes before the mode event, and the mode event already carries the
    // restored blue.
    QCOMPARE(ids(), (QList<int>{322, 321}));
    QCOMPARE(payload(0).value<LedSetting>().getColor().name(), QStringLiteral("#0000ff"));
    const auto mode = payload(1).value<LedSetting>();
    QCOMPARE(mode.getMode(), LedSetting::MODE_IMAGE_COLOR);
    QCOMPARE(mode.getColor().name(), QStringLiteral("#0000ff"));
    QCOMPARE(w<QSlider>("sliderFnKeyBright")->value(), 255);
    QCOMPARE(w<QComboBox>("cbFnKeyMode")->currentData().toInt(), 2);
    // The fill set only the first key to constant and left the others off, yet the restore has to
    // recolour all four.
    for (const char* key : {"imgFnkeyColorLT", "imgFnkeyColorRT", "imgFnkeyColorLB", "imgFnkeyColorRB"})
        QCOMPARE(w<QLabel>(key)->styleSheet(), QStringLiteral("background-color:rgb(0,0,255);"));
}

// --- knobs ---------------------------------------------------------------------

void TestHardwarePage::knobFill()
{
    m_page->initKnobData(led(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(254, 0, 0), 0),
                         led(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(1, 2, 3), 1));
    // Two knobs are filled but only one event is raised, for the master knob with node index 0.
    QCOMPARE(ids(), QList<int>{321});
    QCOMPARE(payload(0).value<LedSetting>().getNodeIndex(), 0);
    QVERIFY(w<QPushButton>("btnKnobMasterColor_06")->isChecked());
    QVERIFY(w<QPushButton>("btnKnobAudienceColor_02")->isChecked());
    QVERIFY(w<QRadioButton>("rbPeakOff")->isChecked());
    // The preview takes the stored colour exactly, 254 included, whichever button is checked.
    QCOMPARE(w<QLabel>("imgKnobColor")->styleSheet(), QStringLiteral("background-color:rgb(254,0,0);"));

    m_spy->clear();
    m_page->initKnobData(led(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0, 255, 255), 0, true),
                         led(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(255, 0, 255), 1));
    QVERIFY(w<QPushButton>("btnKnobMasterColor_05")->isChecked());
    QVERIFY(w<QPushButton>("btnKnobAudienceColor_09")->isChecked());
    QVERIFY(w<QRadioButton>("rbPeakOn")->isChecked());
    // With peak on, the preview is a fixed grey instead of a knob colour. The text is compared
    // exactly, and this one has no closing semicolon, unlike the colour styles.
    QCOMPARE(w<QLabel>("imgKnobColor")->styleSheet(), QStringLiteral("background-color:rgb(65,65,65)"));
    QCOMPARE(w<QWidget>("btnPeakInfo")->property("gaV4Lab").toString(), QStringLiteral("LAB_SET_PEAK_IFO2"));
    QVERIFY(payload(0).value<LedSetting>().getPeakEnable());
}

void TestHardwarePage::knobPeakAndFocus()
{
    m_page->initKnobData(led(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(255, 0, 0), 0, true),
                         led(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0, 255, 0), 1));
    // Brings the knob page to the front, because the focus lines are checked with isVisible().
    click("btnKnob");
    m_spy->clear();
    // Peak on: an audience colour is stored and raised, the preview stays grey.
    click("btnKnobAudienceColor_07");
    QCOMPARE(ids(), QList<int>{321});
    QCOMPARE(payload(0).value<LedSetting>().getNodeIndex(), 1);
    QCOMPARE(payload(0).value<LedSetting>().getColor(), QColor(0, 0, 255));
    QCOMPARE(w<QLabel>("imgKnobColor")->styleSheet(), QStringLiteral("background-color:rgb(65,65,65)"));
    QVERIFY(w<QWidget>("lineKnobAudience")->isVisible());

    // Peak off shows the focused (audience) knob's colour.
    m_spy->clear();
    auto* off = w<QRadioButton>("rbPeakOff");
    // A radio button reacts only on its indicator and text, so a click in the centre of a wide
    // button could miss. Eight pixels from the left edge lies on the indicator.
    QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(8, off->height() / 2)); // on the indicator
    // Switching peak off also unchecks the other radio button, but the pair must raise only one
    // event.
    QCOMPARE(ids(), QList<int>{321});
    QVERIFY(!payload(0).value<LedSetting>().getPeakEnable());
    QCOMPARE(w<QLabel>("imgKnobColor")->styleSheet(), QStringLiteral("background-color:rgb(0,0,255);"));

    // A press on the master row moves the focus and raises nothing.
    m_spy->clear();
    QTest::mouseClick(w<QWidget>("lblKnobMaster"), Qt::LeftButton);
    QVERIFY(w<QWidget>("lineKnobMaster")->isVisible());
    QVERIFY(!w<QWidget>("lineKnobAudience")->isVisible());
    QCOMPARE(w<QLabel>("imgKnobColor")->styleSheet(), QStringLiteral("background-color:rgb(255,0,0);"));
    QVERIFY(m_spy->isEmpty());
}

void TestHardwarePage::knobRestore()
{
    m_page->initKnobData(led(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(255, 0, 0), 0, true),
                         led(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0, 255, 0), 1));
    click("btnKnob");
    // Moves the focus to the audience knob, so the check on lineKnobMaster below proves that the
    // restore moves it back.
    click("btnKnobAudienceColor_03");
    m_spy->clear();
    click("btnKnobRestore");
    // The audience knob is restored first and the master knob second. The preview ends on the
    // master's colour.
    QCOMPARE(ids(), (QList<int>{321, 321}));
    const auto audience = payload(0).value<LedSetting>();
    const auto master = payload(1).value<LedSetting>();
    QCOMPARE(audience.getNodeIndex(), 1);
    QCOMPARE(audience.getColor().name(), QStringLiteral("#ff7d00"));
    QCOMPARE(master.getNodeIndex(), 0);
    QCOMPARE(master.getColor().name(), QStringLiteral("#007dff"));
    QVERIFY(!master.getPeakEnable());
    QVERIFY(w<QRadioButton>("rbPeakOff")->isChecked());
    QVERIFY(w<QWidget>("lineKnobMaster")->isVisible());
    QCOMPARE(w<QLabel>("imgKnobColor")->styleSheet(), QStringLiteral("background-color:rgb(0,125,255);"));
}

// The touch-effect row sits right under the background row the mode shows:
// neither overlapping it nor leaving the other row's room empty.
void TestHardwarePage::touchEffectFollowsBackgroundRow_data()
{
    // The mode is used directly as the index of the background mode box: 0 for picture and 1 for
    // colour.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("row");
    QTest::newRow("picture") << 0 << QStringLiteral("widgetBgImage");
    QTest::newRow("colour") << 1 << QStringLiteral("widgetBgColor");
}

void TestHardwarePage::touchEffectFollowsBackgroundRow()
{
    QFETCH(int, mode);
    QFETCH(QString, row);
    // Through the other mode first, so the row is placed by a change.
    w<QComboBox>("cbPanelBgMode")->setCurrentIndex(1 - mode);
    w<QComboBox>("cbPanelBgMode")->setCurrentIndex(mode);
    auto* shown = w<QWidget>(qPrintable(row));
    QVERIFY(shown->isVisible());
    // childrenRect() is in the row's own coordinates, so the row's y is added. Measuring the
    // children ignores unused space at the bottom of the row. With a row at 100 whose children end
    // at 40 the result is 140, and the label may start from 141 to 164.
    const int drawnBottom = shown->y() + shown->childrenRect().bottom();
    auto* label = w<QLabel>("lblTouchEffect");
    QVERIFY2(label->y() > drawnBottom, qPrintable(QStringLiteral("%1 > %2").arg(label->y()).arg(drawnBottom)));
    QVERIFY2(label->y() - drawnBottom <= 24, qPrintable(QStringLiteral("gap %1").arg(label->y() - drawnBottom)));
    QCOMPARE(w<QCheckBox>("ckbTouchEffect")->y(), label->y() + 2);
    // Below the container's height the label would be cut off.
    QVERIFY(label->geometry().bottom() < w<QWidget>("widgetTouchPanel")->height());
}

// --- aura ----------------------------------------------------------------------

void TestHardwarePage::auraFill()
{
    // The stored colour splits into blue, button 07, and brightness 128.
    m_page->initAuraData(led(LedSetting::SECTION_AROUND, LedSetting::MODE_BREATHE, QColor(0, 0, 128), 4));
    QCOMPARE(ids(), QList<int>{321});
    QVERIFY(w<QPushButton>("btnAuraColor_07")->isChecked());
    QCOMPARE(w<QSlider>("sliderAuraBright")->value(), 128);
    QCOMPARE(w<QSlider>("sliderAuraFreq")->value(), 4);
    QVERIFY(auraMovie());
    QCOMPARE(auraMovie()->fileName(), QStringLiteral(":/images/breathe_07_blue.gif"));
    // The movie speed is a percentage, ten times the slider value: 4 gives 40, 5 gives 50 and 10
    // gives the normal speed of 100.
    QCOMPARE(auraMovie()->speed(), 40);
    // A wrong resource name would still be returned by fileName(), so this checks that the movie
    // can really be loaded.
    QVERIFY(auraMovie()->isValid());

    auto* speed = w<QSlider>("sliderAuraFreq");
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Right); // 5
    QCOMPARE(auraMovie()->speed(), 50);
    m_spy->clear();
    QTest::keyClick(speed, Qt::Key_End); // 10
    // The jump from 5 to 10 is a single change and raises a single event.
    QCOMPARE(ids(), QList<int>{321});
    QCOMPARE(payload(0).value<LedSetting>().getSpeed(), 10);
    QCOMPARE(auraMovie()->speed(), 100);

    // A mode no item carries: no selection, nothing raised.
    m_spy->clear();
    m_page->initAuraData(led(LedSetting::SECTION_AROUND, LedSetting::MODE_IMAGE_COLOR, QColor(0, 0, 128), 4));
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(w<QComboBox>("cbAuraMode")->currentIndex(), -1);
}

void TestHardwarePage::auraModes()
{
    m_page->initAuraData(led(LedSetting::SECTION_AROUND, LedSetting::MODE_CONSTANT, QColor(0, 255, 0), 5));
    // Without the aura page in front the isVisible() checks below would be false for every row.
    click("btnAura");
    auto* mode = w<QComboBox>("cbAuraMode");
    mode->setCurrentIndex(5); // rainbow blink
    QCOMPARE(auraMovie()->fileName(), QStringLiteral(":/images/blink_RGB.gif"));
    // The rainbow modes bring their own colours, so only the speed row remains.
    QVERIFY(!w<QWidget>("widgetAuraBright")->isVisible());
    QVERIFY(w<QWidget>("widgetAuraFreq")->isVisible());
    QVERIFY(!w<QWidget>("widgetAuraColor")->isVisible());
    // A QPointer turns null when its object is deleted. No event loop runs between the mode change
    // and the check, so the old movie has to be deleted at once and not later.
    QPointer<QMovie> old = auraMovie();
    mode->setCurrentIndex(1); // constant
    QVERIFY(!auraMovie());
    QVERIFY(old.isNull()); // released, not leaked
    QCOMPARE(w<QLabel>("imgArua")->styleSheet(), QStringLiteral("background-color:rgb(0,255,0);"));

    // Brightness 100 with colour id 2 (green).
    m_spy->clear();
    auto* bright = w<QSlider>("sliderAuraBright");
    bright->setFocus();
    QTest::keyClick(bright, Qt::Key_Home); // 25
    // Home gives 25, and fifteen steps of 5 lead to 100, which is 64 in hexadecimal.
    for (int i = 0; i < 15; ++i)
        QTest::keyClick(bright, Qt::Key_Right);
    QCOMPARE(bright->value(), 100);
    QCOMPARE(payload(m_spy->size() - 1).value<LedSetting>().getColor().name(), QStringLiteral("#006400"));

    // A colour click in blink mode swaps the movie for that colour's.
    mode->setCurrentIndex(4);
    // Drops the event of the mode change, leaving only the one from the colour click.
    m_spy->clear();
    click("btnAuraColor_01");
    QCOMPARE(ids(), QList<int>{321});
    QCOMPARE(auraMovie()->fileName(), QStringLiteral(":/images/blink_01_red.gif"));
    // The brightness of 100 set in the constant mode carries over to the new mode and the new
    // colour.
    QCOMPARE(payload(0).value<LedSetting>().getColor().name(), QStringLiteral("#640000"));
}

// The rows a mode shows stand one under another from just below the mode
// box: a hidden row leaves no empty band.
void TestHardwarePage::auraRowsLeaveNoGaps_data()
{
    // The index is the position in the aura mode box, and the rows are listed from top to bottom,
    // the order in which the test collects them.
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("rows");
    const QString bright = QStringLiteral("widgetAuraBright");
    const QString speed = QStringLiteral("widgetAuraFreq");
    const QString colour = QStringLiteral("widgetAuraColor");
    QTest::newRow("off") << 0 << QStringList{};
    QTest::newRow("constant") << 1 << QStringList{bright, colour};
    QTest::newRow("breathe") << 2 << QStringList{bright, speed, colour};
    QTest::newRow("rainbow breathe") << 3 << QStringList{speed};
    QTest::newRow("wave") << 6 << QStringList{speed};
}

void TestHardwarePage::auraRowsLeaveNoGaps()
{
    QFETCH(int, index);
    QFETCH(QStringList, rows);
    click("btnAura");
    auto* mode = w<QComboBox>("cbAuraMode");
    // From the mode that shows every row.
    mode->setCurrentIndex(2);
    mode->setCurrentIndex(index);
    QStringList shown;
    // Positions are relative to the parent, and bottom() is the last pixel inside the rectangle. A
    // row directly under the box therefore has a gap of 1, so 0 or less means an overlap. More
    // than 16 would mean that a hidden row still takes up room.
    int above = mode->geometry().bottom();
    for (const char* name : {"widgetAuraBright", "widgetAuraFreq", "widgetAuraColor"}) {
        auto* row = w<QWidget>(name);
        if (!row->isVisible())
            continue;
        shown << QLatin1String(name);
        const int gap = row->y() - above;
        QVERIFY2(gap > 0 && gap <= 16, qPrintable(QStringLiteral("%1: gap %2").arg(QLatin1String(name)).arg(gap)));
        // The next visible row is measured from this one, so a hidden row in between leaves the
        // limit unchanged.
        above = row->geometry().bottom();
    }
    // The loop only checks the spacing of visible rows. This catches a row that is missing or
    // should be hidden.
    QCOMPARE(shown, rows);
}

void TestHardwarePage::auraRestore()
{
    m_page->initAuraData(led(LedSetting::SECTION_AROUND, LedSetting::MODE_BLINK, QColor(0, 128, 0), 2));
    m_spy->clear();
    click("btnAuraRestore");
    // Mode, colour and speed travel together in one event, unlike the restore of the function
    // keys, which raises two.
    QCOMPARE(ids(), QList<int>{321});
    const auto aura = payload(0).value<LedSetting>();
    QCOMPARE(aura.getMode(), LedSetting::MODE_WAVE);
    // The restored blue is stored and its button checked even though the wave mode shows no colour
    // row.
    QCOMPARE(aura.getColor().name(), QStringLiteral("#0000ff"));
    QCOMPARE(aura.getSpeed(), 6);
    QCOMPARE(w<QSlider>("sliderAuraBright")->value(), 255);
    QCOMPARE(w<QSlider>("sliderAuraFreq")->value(), 6);
    QVERIFY(w<QPushButton>("btnAuraColor_07")->isChecked());
    QCOMPARE(auraMovie()->fileName(), QStringLiteral(":/images/marquee_rgb.gif"));
    QCOMPARE(auraMovie()->speed(), 60);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestHardwarePage)
#include "tst_hardwarepage.moc"
