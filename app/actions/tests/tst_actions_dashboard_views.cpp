// The mixer dashboard's views offscreen: the output-mix cells, the face in
// its three layouts and the property panel, driven by their operations (as
// the action drives them) and by clicks and keys (as the user does).

#include "actions/dashboard/PelkoMixerOutputKnob.h"
#include "actions/dashboard/WidgetMixerDashboardIcon.h"
#include "actions/dashboard/WidgetMixerDashboardProperty.h"
#include "widgets/PelkoMixerVolumeKnob.h"

#include <QtCore/QTranslator>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QRadioButton>

#include <memory>

using OrvMixerDashboard::Knob;
using OrvMixerDashboard::Mask;
using OrvMixerDashboard::Mode;
using OrvMixerDashboard::Type;

// Makes both types metatypes, so that the data tables can hold them in their QVariant columns and
// QFETCH can read them back by type.
Q_DECLARE_METATYPE(OrvMixerDashboard::Mask)
Q_DECLARE_METATYPE(PluginMultiLayout::PluginIconViewerLayout)

namespace {

const QString kCreatorOn = QStringLiteral(":/images/img_db_creator_on.png");
const QString kCreatorOff = QStringLiteral(":/images/img_db_creator_off.png");
const QString kAudienceOn = QStringLiteral(":/images/img_db_audience_on.png");
const QString kAudienceOff = QStringLiteral(":/images/img_db_audience_off.png");

// Brings a picture to one pixel format before it is compared. QImage equality also needs equal
// formats, and a picture that went through a QPixmap may come back in another format than the one
// decoded from the resource.
QImage normalised(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// True when the label shows exactly the resource picture.
bool shows(const QLabel* label, const QString& resource)
{
    // The null check must stay: a missing resource and an empty label both give a null image, and
    // two null images compare equal. The comparison also covers the size, so a scaled copy of the
    // picture does not pass.
    const QImage expected(resource);
    return !expected.isNull() && normalised(label->pixmap().toImage()) == normalised(expected);
}

// Searches the whole subtree, not just the direct children, for an object that has this name and
// is a T or derives from it. The result is null when nothing matches, and most callers use it at
// once, so a renamed widget in the form has to be renamed here too.
template <typename T>
T* child(const QObject* parent, const char* name)
{
    return parent->findChild<T*>(QLatin1String(name));
}

// Goes in two steps, container by name and then the cell by type, because all three cells call
// their picture label "lblStatus". A search for that name from the face itself could return the
// label of another cell.
QLabel* statusOf(const QWidget* face, const char* container)
{
    auto* cell = child<QWidget>(face, container)->findChild<PelkoMixerOutputKnob*>();
    return cell ? child<QLabel>(cell, "lblStatus") : nullptr;
}

// Input knobs are found by type within their named container, since they too share the names of
// their inner labels.
PelkoMixerVolumeKnob* knobIn(const QWidget* face, const char* container)
{
    return child<QWidget>(face, container)->findChild<PelkoMixerVolumeKnob*>();
}

// The order counts: faceLayouts() pairs entry i with title i, and faceInputTypeReachesEveryKnob()
// pairs it with the i-th stored picture.
const char* const kInputContainers[] = {"widgetMic",    "widgetLineIn", "widgetConsole",
                                        "widgetSystem", "widgetGame",   "widgetChat"};

} // namespace

// QTest runs the private slots one after another and calls a test once for each row of the slot
// with the same name plus "_data". The tests share no widgets: each builds its own cell, face or
// panel, so a row starts from the state the constructor leaves. What they do share is the
// translator that initTestCase() installs.
class TestDashboardViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cellLooks_data();
    void cellLooks();
    void cellReappliesPictureForSameValue();

    void faceLayouts_data();
    void faceLayouts();
    void faceModeAndLocks_data();
    void faceModeAndLocks();
    void faceInputKnobs_data();
    void faceInputKnobs();
    void faceInputTypeReachesEveryKnob();

    void panelCaptionsInEnglish();
    void panelTitleTypedEmitsPerKeystroke();
    void panelSettersDoNotEcho();
    void panelSyncBoxEmitsOnRealChange();
    void panelRadioClicks();
    void panelComboPopupChoice();
    void panelRowsPerModeAndLayout_data();
    void panelRowsPerModeAndLayout();
};

void TestDashboardViews::initTestCase()
{
    // The application owns the translator, so it outlives this function and serves every test. It
    // has to be installed before a widget is built, as the title and caption checks compare with
    // the English texts. A failure here keeps all the tests from running.
    auto* english = new QTranslator(qApp);
    QVERIFY(english->load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(english);
    // Loads the four pictures once up front, so that a later failure of shows() on one of them
    // points to a wrong picture on the label and not to a resource that is absent.
    for (const QString& path : {kCreatorOn, kCreatorOff, kAudienceOn, kAudienceOff})
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
}

// ---- Output-mix cell ---------------------------------------------------------------

void TestDashboardViews::cellLooks_data()
{
    // Each column name and type must match a QFETCH in cellLooks(), which looks the value up by
    // that name at run time.
    QTest::addColumn<Mask>("mask");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("unlocked");
    // Master expects the same picture in both columns: its lock state has no effect on its look,
    // while the other two cells change from "on" to "off".
    QTest::newRow("master") << Mask::Master << "MASTER" << kCreatorOn << kCreatorOn;
    QTest::newRow("creator") << Mask::Creator << "CREATOR" << kCreatorOn << kCreatorOff;
    QTest::newRow("audience") << Mask::Audience << "AUDIENCE" << kAudienceOn << kAudienceOff;
}

void TestDashboardViews::cellLooks()
{
    QFETCH(Mask, mask);
    QFETCH(QString, title);
    QFETCH(QString, locked);
    QFETCH(QString, unlocked);
    PelkoMixerOutputKnob cell(mask);
    // The cell has its size without being shown. The height is the sum of the two labels checked
    // below: the picture takes 0 to 120 and the title the 28 pixels under it, 148 in all.
    QCOMPARE(cell.size(), QSize(120, 148));
    auto* status = child<QLabel>(&cell, "lblStatus");
    QCOMPARE(child<QLabel>(&cell, "lblTitle")->text(), title);
    QCOMPARE(child<QLabel>(&cell, "lblTitle")->geometry(), QRect(0, 120, 120, 28));
    QCOMPARE(status->geometry(), QRect(0, 0, 120, 120));
    // A new cell starts locked and already carries the locked picture, before any setter has run.
    QVERIFY(cell.isKnobLocked());
    QVERIFY(shows(status, locked));
    cell.setKnobLocked(false);
    QVERIFY(shows(status, unlocked));
    cell.setKnobLocked(true);
    QVERIFY(shows(status, locked));
}

// Proves that setKnobLocked() does its full work even when the value stays the same. The cell
// starts locked, so passing true is no change; the label is emptied first, so the picture can only
// be back if the setter put it there. A setter that returned early on equal values would fail both
// checks.
void TestDashboardViews::cellReappliesPictureForSameValue()
{
    PelkoMixerOutputKnob cell(Mask::Creator);
    auto* status = child<QLabel>(&cell, "lblStatus");
    QSignalSpy refresh(&cell, &PelkoMixerOutputKnob::updateKnobLockState);
    status->clear();
    cell.setKnobLocked(true); // unchanged value
    QCOMPARE(refresh.count(), 1);
    QVERIFY(shows(status, kCreatorOn));
}

// ---- Face ----------------------------------------------------------------------------

void TestDashboardViews::faceLayouts_data()
{
    QTest::addColumn<PluginMultiLayout::PluginIconViewerLayout>("layout");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("tag");
    QTest::addColumn<bool>("knobs");
    // Each step up in layout adds 316 pixels of width: 150, 466, 782. The 1x3 face shows just the
    // header column and the 3x3 face just the knobs; 5x3 shows both with the tag, and is the one
    // whose size is not fixed.
    QTest::newRow("1x3") << PluginMultiLayout::Layout1x3 << QSize(150, 340) << true << true << false << false;
    QTest::newRow("3x3") << PluginMultiLayout::Layout3x3 << QSize(466, 340) << true << false << false << true;
    QTest::newRow("5x3") << PluginMultiLayout::Layout5x3 << QSize(782, 340) << false << true << true << true;
}

void TestDashboardViews::faceLayouts()
{
    QFETCH(PluginMultiLayout::PluginIconViewerLayout, layout);
    QFETCH(QSize, size);
    QFETCH(bool, fixed);
    QFETCH(bool, header);
    QFETCH(bool, tag);
    QFETCH(bool, knobs);
    WidgetMixerDashboardIcon face(layout);
    // isVisible() is true only for a widget whose ancestors are shown as well, so the face must be
    // shown before the column checks.
    face.show();
    QCOMPARE(face.size(), size);
    // A fixed size shows as equal minimum and maximum sizes. For 5x3 the expected value is false,
    // so the two must differ there.
    QCOMPARE(face.minimumSize() == face.maximumSize(), fixed);
    QCOMPARE(child<QWidget>(&face, "widgetHeader")->isVisible(), header);
    QCOMPARE(child<QWidget>(&face, "widgetTag")->isVisible(), tag);
    QCOMPARE(child<QWidget>(&face, "widgetKnobs")->isVisible(), knobs);
    // The cells and knobs show where their column does.
    QCOMPARE(child<QWidget>(&face, "widgetMaster")->findChild<PelkoMixerOutputKnob*>()->isVisible(), header);
    QCOMPARE(knobIn(&face, "widgetChat")->isVisible(), knobs);
    // Three cells and six knobs exist in every layout.
    QCOMPARE(face.findChildren<PelkoMixerOutputKnob*>().size(), 3);
    // Layouts differ in what they show, not in what they create. Operations can therefore reach a
    // cell or knob in a hidden column, which the "hidden" rows of the later face tests rely on.
    QCOMPARE(face.findChildren<PelkoMixerVolumeKnob*>().size(), 6);
    const QStringList titles{"MIC", "LINE IN", "CONSOLE", "SYSTEM", "GAME", "CHAT"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(child<QLabel>(knobIn(&face, kInputContainers[i]), "lblTitle")->text(), titles.at(i));
    // The row holds 10 pixels between its items in 5x3 and 32 in the other two; the left margin of
    // 49 is checked for 5x3 alone.
    auto* row = child<QHBoxLayout>(&face, "horizontalLayout");
    auto* mask = child<QLabel>(&face, "lblMask");
    if (layout == PluginMultiLayout::Layout5x3) {
        QCOMPARE(row->contentsMargins(), QMargins(49, 0, 0, 0));
        QCOMPARE(row->spacing(), 10);
    } else {
        QCOMPARE(row->spacing(), 32);
    }
    QCOMPARE(mask->styleSheet().contains(QLatin1String("img_widget_volume_bg.png")),
             layout != PluginMultiLayout::Layout3x3);
    // The background label lies behind the container.
    QCOMPARE(face.children().indexOf(mask) < face.children().indexOf(child<QWidget>(&face, "widget")), true);
    // The background's frame closes on the right edge as on the left, also
    // where only a column of the face shows.
    const QImage shot = face.grab().toImage();
    // The position comes from the grabbed image and not from the face, because grab() scales by
    // the device pixel ratio. At a ratio of 1 this is row 170 of 340, comparing column 0 with the
    // last one.
    const int middle = shot.height() / 2;
    QCOMPARE(shot.pixelColor(shot.width() - 1, middle), shot.pixelColor(0, middle));
}

// The second row runs the same steps while the header column is hidden, so the cells must follow
// mode and lock even when nobody sees them.
void TestDashboardViews::faceModeAndLocks_data()
{
    QTest::addColumn<PluginMultiLayout::PluginIconViewerLayout>("layout");
    QTest::newRow("5x3") << PluginMultiLayout::Layout5x3;
    QTest::newRow("3x3 header hidden") << PluginMultiLayout::Layout3x3;
}

void TestDashboardViews::faceModeAndLocks()
{
    QFETCH(PluginMultiLayout::PluginIconViewerLayout, layout);
    WidgetMixerDashboardIcon face(layout);
    face.show();
    auto* master = child<QWidget>(&face, "widgetMaster");
    auto* creator = child<QWidget>(&face, "widgetCreator");
    auto* audience = child<QWidget>(&face, "widgetAudience");
    // Basic look, all three unlocked.
    QVERIFY(!master->isHidden());
    // isHidden() reports the widget's own state and ignores its parents. With isVisible() every
    // cell would count as invisible in the 3x3 row, where the whole header is hidden, and the
    // checks could not tell the modes apart.
    QVERIFY(creator->isHidden());
    QVERIFY(audience->isHidden());
    // Master shows the "on" picture although it is unlocked, since its two states look alike; the
    // other two show their "off" pictures.
    QVERIFY(shows(statusOf(&face, "widgetMaster"), kCreatorOn));
    QVERIFY(shows(statusOf(&face, "widgetCreator"), kCreatorOff));
    QVERIFY(shows(statusOf(&face, "widgetAudience"), kAudienceOff));

    // The value 7 swaps the cells: Master goes and the other two appear. It is thus not ignored,
    // and the step back to Basic afterwards restores the first look.
    face.setMixerMode(Mode(7));
    QVERIFY(master->isHidden());
    QVERIFY(!creator->isHidden());
    QVERIFY(!audience->isHidden());
    face.setMixerMode(Mode::Basic);
    QVERIFY(!master->isHidden());
    QVERIFY(creator->isHidden());
    face.setMixerMode(Mode::Advanced);

    // Locking one output releases the other, so at most one of Creator and Audience shows "on".
    // Here Creator turns on and Audience stays off; the next call swaps them. Master keeps its
    // picture throughout.
    face.lockKnob(Knob::Creator);
    QVERIFY(shows(statusOf(&face, "widgetMaster"), kCreatorOn));
    QVERIFY(shows(statusOf(&face, "widgetCreator"), kCreatorOn));
    QVERIFY(shows(statusOf(&face, "widgetAudience"), kAudienceOff));
    face.lockKnob(Knob::Audience);
    QVERIFY(shows(statusOf(&face, "widgetMaster"), kCreatorOn));
    QVERIFY(shows(statusOf(&face, "widgetCreator"), kCreatorOff));
    QVERIFY(shows(statusOf(&face, "widgetAudience"), kAudienceOn));
    // None of these values may disturb the last assignment. Audience was locked just before, so
    // Creator must stay "off" and Audience "on" after each call.
    for (int other : {0, 3, 9, -1}) {
        face.lockKnob(Knob(other));
        QVERIFY(shows(statusOf(&face, "widgetCreator"), kCreatorOff));
        QVERIFY(shows(statusOf(&face, "widgetAudience"), kAudienceOn));
    }
    // Changing mode and lock must not bring back a header that the layout hides.
    QCOMPARE(child<QWidget>(&face, "widgetHeader")->isVisible(), layout != PluginMultiLayout::Layout3x3);
}

void TestDashboardViews::faceInputKnobs_data()
{
    QTest::addColumn<PluginMultiLayout::PluginIconViewerLayout>("layout");
    QTest::newRow("5x3") << PluginMultiLayout::Layout5x3;
    QTest::newRow("1x3 knobs hidden") << PluginMultiLayout::Layout1x3;
}

void TestDashboardViews::faceInputKnobs()
{
    QFETCH(PluginMultiLayout::PluginIconViewerLayout, layout);
    WidgetMixerDashboardIcon face(layout);
    face.show();
    QCoreApplication::processEvents();
    // Both helpers look the label up anew from the container name. Volume number and mute picture
    // are two separate labels in each knob, and the checks below depend on which of them is
    // showing.
    const auto number = [&face](const char* container) { return child<QLabel>(knobIn(&face, container), "lblVolume"); };
    const auto mutePicture = [&face](const char* container) {
        return child<QLabel>(knobIn(&face, container), "lblBackground");
    };

    face.setKnobVolume(Knob::Console, 40);
    // The QTRY macros keep running the event loop until the value arrives or the time is up, so
    // the test holds whether the knob updates at once or later.
    QTRY_COMPARE(number("widgetConsole")->text(), QStringLiteral("40"));
    // isVisibleTo() asks whether the label would show if its knob did. That makes the check valid
    // in the 1x3 row too, where the knobs column is hidden and isVisible() would be false for
    // every label.
    QVERIFY(number("widgetConsole")->isVisibleTo(knobIn(&face, "widgetConsole")));

    // Two knobs are muted because Mic has a mute picture of its own, while Console uses the
    // general one.
    face.setMuted(Knob::Console, true);
    face.setMuted(Knob::Mic, true);
    QTRY_VERIFY(mutePicture("widgetConsole")->isVisibleTo(knobIn(&face, "widgetConsole")));
    QVERIFY(!number("widgetConsole")->isVisibleTo(knobIn(&face, "widgetConsole")));
    QVERIFY(shows(mutePicture("widgetConsole"), QStringLiteral(":/images/img_widget_mute.png")));
    QTRY_VERIFY(mutePicture("widgetMic")->isVisibleTo(knobIn(&face, "widgetMic")));
    QVERIFY(shows(mutePicture("widgetMic"), QStringLiteral(":/images/img_widget_mic_mute.png")));

    // Output knobs and unknown values reach no input knob.
    for (int other : {0, 1, 2, 9, -3}) {
        // The volume 77 differs from the 50 and 40 expected below, so a call that reached a wrong
        // knob would show in its number.
        face.setKnobVolume(Knob(other), 77);
        face.setMuted(Knob(other), true);
        face.setKnobPeak(Knob(other), 90);
    }
    QCoreApplication::processEvents();
    for (const char* container : {"widgetLineIn", "widgetSystem", "widgetGame", "widgetChat"}) {
        // An input knob that was never set reads 50. Mic and Console are left out of this loop
        // because they are muted by now; Console's number is hidden but still holds the 40 set
        // earlier, as the last check reads.
        QCOMPARE(number(container)->text(), QStringLiteral("50"));
        QVERIFY(!mutePicture(container)->isVisibleTo(knobIn(&face, container)));
    }
    QCOMPARE(number("widgetConsole")->text(), QStringLiteral("40"));
}

void TestDashboardViews::faceInputTypeReachesEveryKnob()
{
    WidgetMixerDashboardIcon face(PluginMultiLayout::Layout5x3);
    face.show();
    // Puts every knob at peak 0 before its picture is taken, so that the pictures compared later
    // differ by the indicator type alone.
    for (const char* container : kInputContainers)
        knobIn(&face, container)->setKnobPeak(0);
    QCoreApplication::processEvents();
    QList<QImage> volumeLook;
    for (const char* container : kInputContainers)
        volumeLook << knobIn(&face, container)->grab().toImage();

    face.setKnobInputType(Type::Peak);
    QCoreApplication::processEvents();
    // Compares knob by knob, so one knob that missed the change of type fails and is named in the
    // message.
    for (int i = 0; i < 6; ++i)
        QVERIFY2(knobIn(&face, kInputContainers[i])->grab().toImage() != volumeLook.at(i), kInputContainers[i]);

    // Going back to Volume must give the same pixels as before. The output type is set to Peak
    // after that on purpose: if it leaked into the input knobs, they would no longer match the
    // stored pictures.
    face.setKnobInputType(Type::Volume);
    face.setKnobOutputType(Type::Peak); // changes nothing
    QCoreApplication::processEvents();
    for (int i = 0; i < 6; ++i)
        QCOMPARE(knobIn(&face, kInputContainers[i])->grab().toImage(), volumeLook.at(i));
}

// ---- Property panel ---------------------------------------------------------------

namespace {

// Records seven signals of one panel. Only signals sent after construction count, so a test sets
// up its starting state first. Comparing total() with the expected sum shows that no other of
// these signals came along.
struct PanelSpies
{
    explicit PanelSpies(WidgetMixerDashboardProperty* p)
        : title(p, &WidgetMixerDashboardProperty::pluginTitleChanged),
          creator(p, &WidgetMixerDashboardProperty::willSwitchToCreatorMix),
          audience(p, &WidgetMixerDashboardProperty::willSwitchToAudienceMix),
          volume(p, &WidgetMixerDashboardProperty::willSwitchToInputVolume),
          peak(p, &WidgetMixerDashboardProperty::willSwitchToInputPeak),
          startSync(p, &WidgetMixerDashboardProperty::startSyncWithMixer),
          stopSync(p, &WidgetMixerDashboardProperty::stopSyncWithMixer)
    {}
    int total() const
    {
        return title.count() + creator.count() + audience.count() + volume.count() + peak.count() + startSync.count()
               + stopSync.count();
    }
    QSignalSpy title, creator, audience, volume, peak, startSync, stopSync;
};

// Gives the caller a panel that is already on show, ready for clicks and keys. A window that is
// not exposed in time brings just a warning here, since QVERIFY returns without a value and cannot
// be used in a function that returns one.
std::unique_ptr<WidgetMixerDashboardProperty>
shownPanel(PluginMultiLayout::PluginIconViewerLayout layout = PluginMultiLayout::Layout5x3)
{
    auto panel = std::make_unique<WidgetMixerDashboardProperty>(layout);
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel.get()))
        qWarning("panel not exposed");
    return panel;
}

} // namespace

void TestDashboardViews::panelCaptionsInEnglish()
{
    WidgetMixerDashboardProperty panel(PluginMultiLayout::Layout5x3);
    QCOMPARE(panel.size(), QSize(810, 234));
    QCOMPARE(child<QLabel>(&panel, "lblPluginTitle")->text(), QStringLiteral("Title"));
    QCOMPARE(child<QLabel>(&panel, "lblInput")->text(), QStringLiteral("Input Indicator"));
    QCOMPARE(child<QLabel>(&panel, "lblLock")->text(), QStringLiteral("Assign"));
    QCOMPARE(child<QRadioButton>(&panel, "radioCreator")->text(), QStringLiteral("Creator / Master Mix"));
    QCOMPARE(child<QRadioButton>(&panel, "radioAudience")->text(), QStringLiteral("Audience Mix"));
    QCOMPARE(child<QCheckBox>(&panel, "cbSyncWithMixer")->text(), QStringLiteral("Sync Mix Switch"));
    QCOMPARE(child<QLineEdit>(&panel, "editPluginTitle")->text(), QStringLiteral("Mixer Dashboard"));
    auto* combo = child<QComboBox>(&panel, "cbInputType");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Volume Indicators"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Peak"));
    QCOMPARE(combo->currentIndex(), 0);
    // Compares the exact class. A subclass, such as the list a combo box creates for itself, would
    // fail, so the panel has to give the box a plain QListView.
    QCOMPARE(combo->view()->metaObject(), &QListView::staticMetaObject);
    // Neither mix is chosen at the start, so callers cannot assume a default assignment in a new
    // panel.
    QVERIFY(!child<QRadioButton>(&panel, "radioCreator")->isChecked());
    QVERIFY(!child<QRadioButton>(&panel, "radioAudience")->isChecked());
    QVERIFY(!child<QCheckBox>(&panel, "cbSyncWithMixer")->isChecked());
    QVERIFY(shows(child<QLabel>(&panel, "lblIcon"), QStringLiteral(":/images/touchpanel_widget_kx_volume.png")));
}

void TestDashboardViews::panelTitleTypedEmitsPerKeystroke()
{
    auto panel = shownPanel();
    PanelSpies spies(panel.get());
    // Empties the preset title, so that the signals carry just the typed text. The spies are
    // already listening: the counts below also show that this setter sends nothing.
    panel->setPluginTitle(QString());
    auto* edit = child<QLineEdit>(panel.get(), "editPluginTitle");
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("Mix"));
    // One signal per key with the whole text so far: "M", "Mi", "Mix". The Backspace then sends
    // "Mi" as the fourth, and the total of 4 rules out any other recorded signal.
    QCOMPARE(spies.title.count(), 3);
    QCOMPARE(spies.title.at(0).at(0).toString(), QStringLiteral("M"));
    QCOMPARE(spies.title.at(2).at(0).toString(), QStringLiteral("Mix"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(spies.title.count(), 4);
    QCOMPARE(spies.title.last().at(0).toString(), QStringLiteral("Mi"));
    QCOMPARE(spies.total(), 4);
}

void TestDashboardViews::panelSettersDoNotEcho()
{
    auto panel = shownPanel();
    PanelSpies spies(panel.get());
    auto* combo = child<QComboBox>(panel.get(), "cbInputType");
    auto* creator = child<QRadioButton>(panel.get(), "radioCreator");
    auto* audience = child<QRadioButton>(panel.get(), "radioAudience");

    panel->setPluginTitle(QStringLiteral("Desk"));
    QCOMPARE(child<QLineEdit>(panel.get(), "editPluginTitle")->text(), QStringLiteral("Desk"));
    // Peak comes before Volume because the box starts at index 0: this way both calls really move
    // it, 0 to 1 and back, and each has a change it could echo. The mix setters alternate for the
    // same reason.
    panel->setInputPeakType();
    QCOMPARE(combo->currentIndex(), 1);
    panel->setInputVolumeType();
    QCOMPARE(combo->currentIndex(), 0);
    panel->setAudienceMix();
    QVERIFY(audience->isChecked() && !creator->isChecked());
    panel->setCreatorMix();
    QVERIFY(creator->isChecked() && !audience->isChecked());
    panel->setBasicMode();
    panel->setAdvancedMode();
    // A single check is enough for all the setters above, as the spies add up everything since the
    // start.
    QCOMPARE(spies.total(), 0);

    // The connections are back: the user's changes still leave as signals.
    QTest::keyClicks(child<QLineEdit>(panel.get(), "editPluginTitle"), QStringLiteral("!"));
    QCOMPARE(spies.title.count(), 1);
}

void TestDashboardViews::panelSyncBoxEmitsOnRealChange()
{
    auto panel = shownPanel();
    PanelSpies spies(panel.get());
    // Unlike the other setters, the sync operations do send their signal, but only when the box
    // changes. The second call finds it already checked and adds nothing; stopping works the same
    // way.
    panel->startSyncMode();
    QCOMPARE(spies.startSync.count(), 1);
    panel->startSyncMode();
    QCOMPARE(spies.startSync.count(), 1);
    panel->stopSyncMode();
    QCOMPARE(spies.stopSync.count(), 1);
    panel->stopSyncMode();
    QCOMPARE(spies.stopSync.count(), 1);

    auto* box = child<QCheckBox>(panel.get(), "cbSyncWithMixer");
    // Clicks near the left edge, where the box and its caption begin. The centre of a wide widget
    // may lie past the caption, where a check box ignores the mouse.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(11, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(spies.startSync.count(), 2);
    // Two starts and one stop: the click by the user counts just like the call to startSyncMode().
    QCOMPARE(spies.total(), 3);
}

void TestDashboardViews::panelRadioClicks()
{
    auto panel = shownPanel();
    // The buttons' row is hidden in Basic mode, so Advanced has to be set before they can be
    // clicked.
    panel->setAdvancedMode();
    PanelSpies spies(panel.get());
    auto* creator = child<QRadioButton>(panel.get(), "radioCreator");
    auto* audience = child<QRadioButton>(panel.get(), "radioAudience");
    const auto click = [](QRadioButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(11, button->height() / 2));
    };

    click(audience);
    QVERIFY(audience->isChecked() && !creator->isChecked());
    QCOMPARE(spies.audience.count(), 1);
    click(creator);
    QVERIFY(creator->isChecked() && !audience->isChecked());
    QCOMPARE(spies.creator.count(), 1);
    // A click on the button already checked is reported again.
    click(creator);
    // The signal follows the click and not a change of the checked state, or the count would stay
    // at 1. The total of 3, one audience and two creator, also shows that the button losing its
    // check sends nothing.
    QCOMPARE(spies.creator.count(), 2);
    QCOMPARE(spies.total(), 3);
}

void TestDashboardViews::panelComboPopupChoice()
{
    auto panel = shownPanel();
    PanelSpies spies(panel.get());
    auto* combo = child<QComboBox>(panel.get(), "cbInputType");
    // Picks a row through the real popup. The window must be exposed before the row's rectangle is
    // asked for, and the click goes to the viewport because visualRect() uses its coordinates.
    // Waiting for the popup to close lets the next call start from a closed box.
    const auto choose = [combo](int row) {
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!list->window()->isVisible());
    };
    // Row 1 goes first because the box starts at row 0; each of the two choices is then a real
    // change with exactly one signal.
    choose(1);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(spies.peak.count(), 1);
    choose(0);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(spies.volume.count(), 1);
    QCOMPARE(spies.total(), 2);
}

void TestDashboardViews::panelRowsPerModeAndLayout_data()
{
    QTest::addColumn<PluginMultiLayout::PluginIconViewerLayout>("layout");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("inputRow");
    QTest::addColumn<bool>("assignRow");
    // The two rows of the panel depend on different things: the input row on the layout alone,
    // hidden in 1x3, and the assign row on the mode alone, shown in Advanced. The 1x3 cases keep
    // them apart, with neither in Basic and only the assign row in Advanced.
    QTest::newRow("5x3 basic") << PluginMultiLayout::Layout5x3 << false << true << false;
    QTest::newRow("5x3 advanced") << PluginMultiLayout::Layout5x3 << true << true << true;
    QTest::newRow("3x3 basic") << PluginMultiLayout::Layout3x3 << false << true << false;
    QTest::newRow("1x3 basic") << PluginMultiLayout::Layout1x3 << false << false << false;
    QTest::newRow("1x3 advanced") << PluginMultiLayout::Layout1x3 << true << false << true;
}

void TestDashboardViews::panelRowsPerModeAndLayout()
{
    QFETCH(PluginMultiLayout::PluginIconViewerLayout, layout);
    QFETCH(bool, advanced);
    QFETCH(bool, inputRow);
    QFETCH(bool, assignRow);
    auto panel = shownPanel(layout);
    if (advanced)
        panel->setAdvancedMode();
    else
        panel->setBasicMode();
    QVERIFY(child<QLabel>(panel.get(), "lblPluginTitle")->isVisible());
    QVERIFY(child<QLineEdit>(panel.get(), "editPluginTitle")->isVisible());
    QCOMPARE(child<QLabel>(panel.get(), "lblInput")->isVisible(), inputRow);
    QCOMPARE(child<QComboBox>(panel.get(), "cbInputType")->isVisible(), inputRow);
    // The name goes into the message, since the loop would otherwise not tell which of the five
    // widgets failed.
    for (const char* name : {"lblLock", "radioCreator", "radioAudience", "line", "cbSyncWithMixer"})
        QVERIFY2(child<QWidget>(panel.get(), name)->isVisible() == assignRow, name);
}

// Creates the QApplication that the widgets need and that initTestCase() uses as the translator's
// parent. The moc include must follow the class, because its Q_OBJECT stands in a source file and
// not in a header.
QTEST_MAIN(TestDashboardViews)
#include "tst_actions_dashboard_views.moc"
