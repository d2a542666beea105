// The rows of the panel editors' drawers and the multi-layout picker, driven
// offscreen by mouse and key events: the mixer rows' events and silent
// updates, the category row's buttons, progress and version menu, the action
// row's size text and its picker.

#include "device/MixerEventSlot.h"
#include "records/AppEventIds.h"
#include "ui/shell/DialogMultiLayout.h"
#include "ui/shell/HotKeyCellStyle.h"
#include "ui/shell/WidgetAudioMixerNodeCell.h"
#include "ui/shell/WidgetAudioMixerSubCell.h"
#include "ui/shell/WidgetEmptyInfoCell.h"
#include "ui/shell/WidgetHotKeyNodeCell.h"
#include "ui/shell/WidgetHotKeySubCell.h"
#include "ui/shell/WidgetMultiLayoutCell.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace {

using Slot = MixerEventSlot::Slot;

// Searches all descendants for one with both this object name and this type, and gives null if
// there is none. The names used by the tests must therefore match the object names in the rows'
// forms.
template <typename T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// The ids a spy on eventDidDispatch saw, in order.
QList<int> ids(const QSignalSpy& spy)
{
    QList<int> out;
    // Argument 0 of the signal is the sender, 1 the event id and 2 the data.
    for (const QList<QVariant>& args : spy)
        out << args.at(1).toInt();
    return out;
}

// Every slot list has 100 entries and only the given slots are set.
bool onlySlotsSet(const QVariant& data, const QList<int>& set)
{
    const QVariantList list = data.toList();
    if (list.size() != 100)
        return false;
    // A slot counts as set when its QVariant is valid, whatever it holds: a muted flag of false or
    // a volume of 0 is set, a default-constructed QVariant is not. A missing slot fails the check
    // just as an extra one does.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isValid() != set.contains(i))
            return false;
    return true;
}

// Runs `inside` once the next modal dialog is open (it must close it).
void pollForModal(std::function<void(QDialog*)> inside, int delayMs)
{
    // The check runs from the event loop, so it can fire inside the dialog's own exec() while the
    // click that opened the dialog is still waiting to return.
    QTimer::singleShot(delayMs, [inside = std::move(inside)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            inside(dialog);
            return;
        }
        // No visible dialog yet, so look again in 10 ms. The captured function is const inside
        // this lambda, so it is copied into the next round.
        pollForModal(inside, 10);
    });
}

// Call this before the click that opens the dialog: the click does not return until the dialog has
// closed, so nothing placed after it could act on the open dialog. For the same reason `inside`
// may capture the test's local variables by reference.
void whenModalOpens(std::function<void(QDialog*)> inside)
{
    pollForModal(std::move(inside), 0);
}

// Builds a record whose size texts tell their source apart: the record itself is 2 x 1, while
// layout i is i + 1 wide and 2 high, so the second one reads "Layout 2 (2 x 2)". The chosen index
// is stored unchecked, which lets a test pass one outside the list. The layouts have no icon path.
AudioMixer::PluginHotKeySub action(int layouts, int chosen)
{
    AudioMixer::PluginHotKeySub sub;
    sub.category = QStringLiteral("com.orvane.clock");
    sub.title = QStringLiteral("Clock");
    sub.subtitle = QStringLiteral("TIME");
    sub.width = 2;
    sub.height = 1;
    sub.layoutIndex = chosen;
    for (int i = 0; i < layouts; ++i)
        sub.layouts << AudioMixer::PluginHotKeyLayout{i, QString(), QStringLiteral("Layout %1").arg(i + 1), i + 1, 2};
    return sub;
}

// The widgets of a row that carry a style sheet of their own.
QStringList ownSheets(QWidget* row)
{
    QStringList named;
    // The row itself is listed by its class name and its parts by object name, so a failed
    // comparison shows which widget has the sheet.
    if (!row->styleSheet().isEmpty())
        named << row->metaObject()->className();
    for (QWidget* part : row->findChildren<QWidget*>())
        if (!part->styleSheet().isEmpty())
            named << part->objectName();
    return named;
}

// A category row or an action row, filled as the drawers fill them.
QWidget* hotKeyRow(bool category, HotKeyCellStyle style)
{
    // The row is made without a parent, so the caller must own it or hand it to a list. Both kinds
    // are filled so that their optional buttons take part in the picture: uninstall and update
    // here, the layout button below through two layouts.
    if (category) {
        auto* row = new WidgetHotKeyNodeCell(nullptr, style);
        row->setUiStatus(0, true, QStringLiteral("Clock pack"), true);
        row->setPartnerActionNeedUpgrade(true);
        return row;
    }
    auto* row = new WidgetHotKeySubCell(nullptr, style);
    row->setUiStatus(action(2, 1));
    return row;
}

// Compares the pixels and not the pixmap objects, as the label's pixmap and the one loaded here
// are separate copies.
bool sameImage(const QLabel* label, const QString& path)
{
    return label->pixmap().toImage() == QPixmap(path).toImage();
}

} // namespace

// Qt Test runs the private slots as tests, initTestCase first; a slot whose name ends in _data
// fills the table for the test of the same name, which then runs once per table row. Each test
// builds its own cells, so the translator is the one thing they share.
class TestListCells : public QObject
{
    Q_OBJECT

private:
    // installTranslator does not take ownership, so the translator is a member and lives as long
    // as the test object.
    QTranslator m_english;

private slots:
    void initTestCase()
    {
        // Tool tips are compared with their English texts further down, so the language has to be
        // installed before the first cell is built.
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
    }

    // Deck row ---------------------------------------------------------------

    void deckSliderDownToZeroMutesThenUnmutes()
    {
        // Walks the volume from 30 to 0 and back to 1 by single key steps. Reaching 0 must switch
        // mute on and leaving 0 must switch it off, and in both cases the mute event comes before
        // the volume event.
        WidgetAudioMixerNodeCell cell;
        AudioMixer::PluginAudioMixerNode node;
        node.profileId = QStringLiteral("mixer-1");
        node.deck = 1;
        node.title = QStringLiteral("AUDIENCE MIX");
        node.volume = 30;
        cell.setUiStatus(2, node, true);
        QCOMPARE(cell.getNodeIndex(), 2);
        cell.show();
        QSignalSpy spy(&cell, &WidgetAudioMixerNodeCell::eventDidDispatch);
        auto* slider = child<QSlider>(cell, "sliderVolume");
        auto* mute = child<QCheckBox>(cell, "ckbMute");
        // The slider has no width at this point, so there is nothing for a mouse to hit; key
        // events sent straight to it still work.
        QCOMPARE(slider->width(), 0);
        QVERIFY(!mute->isChecked());

        for (int i = 0; i < 30; ++i)
            QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(slider->value(), 0);
        // 30 presses give 31 events: the first 29 each raise a volume event, and the last one,
        // from 1 to 0, raises mute and then volume.
        QList<int> expected(29, AppEvent::EVENT_CHANGE_DECK_AUDIO_VOLUME);
        expected << AppEvent::EVENT_CHANGE_DECK_AUDIO_MUTED << AppEvent::EVENT_CHANGE_DECK_AUDIO_VOLUME;
        QCOMPARE(ids(spy), expected);
        for (int i = 0; i < 29; ++i) {
            QCOMPARE(spy.at(i).at(0).value<QObject*>(), &cell);
            QVERIFY(onlySlotsSet(spy.at(i).at(2), {Slot::ProfileId, Slot::Mix, Slot::Volume}));
            // The first event carries 29 and the last of this run, i = 28, carries 1.
            QCOMPARE(spy.at(i).at(2).toList().at(Slot::Volume).toInt(), 29 - i);
        }
        // Index 29 is the mute event and index 30 the volume event of the same key press. The mute
        // event has no volume slot, and the volume 0 arrives with the event after it.
        const QVariantList muted = spy.at(29).at(2).toList();
        QVERIFY(onlySlotsSet(muted, {Slot::ProfileId, Slot::Mix, Slot::Muted}));
        QCOMPARE(muted.at(Slot::Muted), QVariant(true));
        QCOMPARE(muted.at(Slot::Mix), QVariant(1));
        QCOMPARE(muted.at(Slot::ProfileId), QVariant(QStringLiteral("mixer-1")));
        QCOMPARE(spy.at(30).at(2).toList().at(Slot::Volume), QVariant(0));
        QVERIFY(mute->isChecked());

        spy.clear();
        QTest::keyClick(slider, Qt::Key_Right);
        // One step up from 0 gives the same pair again, now with muted false and volume 1.
        QCOMPARE(ids(spy),
                 (QList<int>{AppEvent::EVENT_CHANGE_DECK_AUDIO_MUTED, AppEvent::EVENT_CHANGE_DECK_AUDIO_VOLUME}));
        QCOMPARE(spy.at(0).at(2).toList().at(Slot::Muted), QVariant(false));
        QCOMPARE(spy.at(1).at(2).toList().at(Slot::Volume), QVariant(1));
        QVERIFY(!mute->isChecked());
    }

    // Deck 0 takes the headset picture. Decks 1 and 3 both take the broadcast picture, so the
    // choice is between 0 and the rest of the values tried, not between 0 and 1. The title's
    // colour follows the selection alone.
    void deckIconBySelectionAndDeck_data()
    {
        QTest::addColumn<int>("deck");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("colour");
        QTest::newRow("creator selected") << 0 << true << ":/images/component_btn_headset_select.svg"
                                          << "255,153,0";
        QTest::newRow("creator") << 0 << false << ":/images/component_btn_headset_unselect.svg"
                                 << "161,161,161";
        QTest::newRow("audience selected") << 1 << true << ":/images/component_btn_broadcast_select.png"
                                           << "255,153,0";
        QTest::newRow("audience") << 3 << false << ":/images/component_btn_broadcast_unselect.png"
                                  << "161,161,161";
    }

    void deckIconBySelectionAndDeck()
    {
        QFETCH(int, deck);
        QFETCH(bool, selected);
        QFETCH(QString, icon);
        QFETCH(QString, colour);
        WidgetAudioMixerNodeCell cell;
        AudioMixer::PluginAudioMixerNode node;
        node.deck = deck;
        node.title = QStringLiteral("MIX");
        cell.setUiStatus(0, node, selected);
        QVERIFY(sameImage(child<QLabel>(cell, "imgType"), icon));
        // The colour is looked for as plain text in the style sheet, so the sheet must write the
        // three numbers without spaces.
        QVERIFY(child<QLabel>(cell, "lblTitle")->styleSheet().contains(colour));
        QCOMPARE(child<QLabel>(cell, "lblTitle")->text(), QStringLiteral("MIX"));
    }

    // Channel row ------------------------------------------------------------

    void channelSliderRaises508Then506AndNeverMutes()
    {
        // Two presses from volume 2 reach 0. Each press raises 508 and then 506 with the same set
        // of slots, and unlike the deck row the channel row raises no mute event at 0 and leaves
        // the mute box unchecked.
        WidgetAudioMixerSubCell cell;
        AudioMixer::PluginAudioMixerSub sub;
        sub.profileId = QStringLiteral("mixer-1");
        sub.deck = 0;
        sub.category = 3;
        sub.type = QStringLiteral("system");
        sub.volume = 2;
        sub.muted = false;
        cell.setUiStatus(sub, true, true);
        cell.show();
        QSignalSpy spy(&cell, &WidgetAudioMixerSubCell::eventDidDispatch);
        auto* slider = child<QSlider>(cell, "sliderVolume");
        QTest::keyClick(slider, Qt::Key_Left);
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(ids(spy), (QList<int>{508, 506, 508, 506}));
        for (const QList<QVariant>& args : spy)
            QVERIFY(onlySlotsSet(args.at(2), {Slot::ProfileId, Slot::Mix, Slot::Channel, Slot::Volume}));
        // Index 3 is the 506 of the second press, so it carries the final volume 0. The channel
        // slot holds the record's category, 3.
        QCOMPARE(spy.at(3).at(2).toList().at(Slot::Volume), QVariant(0));
        QCOMPARE(spy.at(3).at(2).toList().at(Slot::Channel), QVariant(3));
        QVERIFY(!child<QCheckBox>(cell, "ckbMute")->isChecked());
    }

    void channelMuteClickCarriesVolume()
    {
        WidgetAudioMixerSubCell cell;
        AudioMixer::PluginAudioMixerSub sub;
        sub.profileId = QStringLiteral("p");
        sub.deck = 1;
        sub.category = 1;
        sub.type = QStringLiteral("line_in");
        sub.volume = 42;
        cell.setUiStatus(sub, false, false);
        cell.show();
        QSignalSpy spy(&cell, &WidgetAudioMixerSubCell::eventDidDispatch);
        QTest::mouseClick(child<QCheckBox>(cell, "ckbMute"), Qt::LeftButton);
        QCOMPARE(ids(spy), QList<int>{505});
        const QVariantList list = spy.at(0).at(2).toList();
        // A mute click sends the volume along, here the unchanged 42, whereas the mute event of
        // the deck row has no volume slot.
        QVERIFY(onlySlotsSet(list, {Slot::ProfileId, Slot::Mix, Slot::Channel, Slot::Muted, Slot::Volume}));
        QCOMPARE(list.at(Slot::Muted), QVariant(true));
        QCOMPARE(list.at(Slot::Volume), QVariant(42));
        QCOMPARE(list.at(Slot::Mix), QVariant(1));
    }

    void channelSilentUpdatesAndMonitor()
    {
        WidgetAudioMixerSubCell cell;
        AudioMixer::PluginAudioMixerSub sub;
        sub.type = QStringLiteral("mic");
        sub.monitor = true;
        sub.volume = 10;
        cell.setUiStatus(sub, true, false);
        cell.show();
        QSignalSpy spy(&cell, &WidgetAudioMixerSubCell::eventDidDispatch);
        // Setting the volume or mute state from outside must move the controls without raising an
        // event; otherwise a change reported to the row would be sent out again as if the user had
        // made it.
        cell.updateKnobVolume(77);
        cell.updateKnobMuted(true);
        QCOMPARE(child<QSlider>(cell, "sliderVolume")->value(), 77);
        QVERIFY(child<QCheckBox>(cell, "ckbMute")->isChecked());
        QCOMPARE(spy.size(), 0);

        auto* monitor = child<QCheckBox>(cell, "ckbMonitor");
        QVERIFY(monitor->isChecked());
        // updateMicMonitor is different: it does raise 507. The box is already checked here, so
        // the event cannot depend on the box changing its state. Called with false it raises one
        // more and clears the box.
        cell.updateMicMonitor(true);
        QCOMPARE(ids(spy), QList<int>{507});
        QVERIFY(onlySlotsSet(spy.at(0).at(2), {Slot::ProfileId, Slot::Mix, Slot::Channel, Slot::Monitor}));
        QCOMPARE(spy.at(0).at(2).toList().at(Slot::Monitor), QVariant(true));
        cell.updateMicMonitor(false);
        QCOMPARE(ids(spy), (QList<int>{507, 507}));
        QVERIFY(!monitor->isChecked());

        // A click still reports once, and the handlers are connected again.
        spy.clear();
        QTest::mouseClick(monitor, Qt::LeftButton);
        QCOMPARE(ids(spy), QList<int>{507});
        // The key press proves that the slider still reports after the silent updates: 508 and 506
        // follow the 507 of the click.
        QTest::keyClick(child<QSlider>(cell, "sliderVolume"), Qt::Key_Right);
        QCOMPARE(ids(spy), (QList<int>{507, 508, 506}));
        QCOMPARE(monitor->toolTip(),
                 QStringLiteral("Monitor On - The output source does not filter the sound of the microphone. "
                                "Monitor Off - The output source filters out the sound from the microphone."));
    }

    // The type text picks the icon and is compared with its case, so "Mic" counts as a computer
    // source like "game" and the empty text. The monitor box needs both type "mic" and deck 0: the
    // same type on deck 1 hides it. Focus changes the picture but not the box.
    void channelSourceIconAndMonitorBox_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("deck");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("monitorShown");
        QTest::newRow("mic deck 0") << "mic" << 0 << false << ":/images/component_source_mic.svg" << true;
        QTest::newRow("mic deck 1") << "mic" << 1 << true << ":/images/component_source_mic_focus.svg" << false;
        QTest::newRow("Mic is a computer source") << "Mic" << 0 << false << ":/images/component_source_pc.svg" << false;
        QTest::newRow("line in") << "line_in" << 0 << true << ":/images/component_source_linein_focus.svg" << false;
        QTest::newRow("console") << "console" << 1 << false << ":/images/component_source_spdif.svg" << false;
        QTest::newRow("game") << "game" << 0 << true << ":/images/component_source_pc_focus.svg" << false;
        QTest::newRow("empty") << "" << 0 << false << ":/images/component_source_pc.svg" << false;
    }

    void channelSourceIconAndMonitorBox()
    {
        QFETCH(QString, type);
        QFETCH(int, deck);
        QFETCH(bool, focus);
        QFETCH(QString, icon);
        QFETCH(bool, monitorShown);
        WidgetAudioMixerSubCell cell;
        AudioMixer::PluginAudioMixerSub sub;
        sub.type = type;
        sub.deck = deck;
        cell.setUiStatus(sub, focus, false);
        cell.show();
        QVERIFY(sameImage(child<QLabel>(cell, "imgType"), icon));
        QCOMPARE(child<QCheckBox>(cell, "ckbMonitor")->isVisible(), monitorShown);
        // The microphone look of the mute box depends on the type alone, so it is expected on deck
        // 1 as well, where the monitor box is hidden.
        QCOMPARE(child<QCheckBox>(cell, "ckbMute")->styleSheet().contains(QLatin1String("micmute")),
                 type == QLatin1String("mic"));
    }

    // setUiStatus takes focus and then selection, and here the title follows the focus: focus
    // without selection is orange, selection without focus is grey. The calls build on each other
    // on one cell, so their order matters.
    void channelTitleColourByFocusAndSelection()
    {
        WidgetAudioMixerSubCell cell;
        auto* title = child<QLabel>(cell, "lblTitle");
        cell.setUiStatus({}, true, true);
        QVERIFY(title->styleSheet().contains(QLatin1String("255,153,0")));
        cell.setUiStatus({}, true, false); // focus without selection keeps the colour
        QVERIFY(title->styleSheet().contains(QLatin1String("255,153,0")));
        cell.setUiStatus({}, false, true);
        QVERIFY(title->styleSheet().contains(QLatin1String("161,161,161")));
        // The cell was last filled without focus, and setUiSelected alone brings the orange back.
        cell.setUiSelected(true);
        QVERIFY(title->styleSheet().contains(QLatin1String("255,153,0")));
        // setUiFocus picks the picture from a number instead of the type text: 2 gives the digital
        // input's icon, and 9 ends at the computer icon. The flag chooses between the focus
        // picture and the plain one.
        cell.setUiFocus(2, true);
        QVERIFY(sameImage(child<QLabel>(cell, "imgType"), QStringLiteral(":/images/component_source_spdif_focus.svg")));
        cell.setUiFocus(9, false);
        QVERIFY(sameImage(child<QLabel>(cell, "imgType"), QStringLiteral(":/images/component_source_pc.svg")));
    }

    // The width is the level's share of 80 pixels with the fraction cut off: 33 gives 26.4 and so
    // 26. A level above 100 is passed through, so 150 gives 120, wider than the 80 pixel
    // background.
    void channelLevelBar_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("width");
        QTest::newRow("half") << 50 << 40;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("truncated") << 33 << 26;
        QTest::newRow("not clamped") << 150 << 120;
    }

    void channelLevelBar()
    {
        QFETCH(int, level);
        QFETCH(int, width);
        WidgetAudioMixerSubCell cell;
        // Pins the full width that the expected values are worked out from; if the form's bar
        // changes size, this fails before the level check does.
        QCOMPARE(child<QLabel>(cell, "bgAudioLevel")->width(), 80);
        cell.updateKnobAudioLevel(level);
        QCOMPARE(child<QLabel>(cell, "imgAudioLevel")->size(), QSize(width, 2));
    }

    // Category row -----------------------------------------------------------

    void categoryExpandRaises500AndSwitchesTooltip()
    {
        // The tool tip names what the next click will do, so a closed row says "Expand" and an
        // open one "Collapse". It has to follow both a click and a new setUiStatus. The event data
        // is the row index given to setUiStatus, here 4, with the new state of the box.
        WidgetHotKeyNodeCell cell;
        cell.setUiStatus(4, false, QStringLiteral("Clock"), false);
        cell.show();
        auto* expand = child<QCheckBox>(cell, "ckbExpand");
        QCOMPARE(expand->toolTip(), QStringLiteral("Expand"));
        // The row was filled as not deletable, so it must not offer uninstall.
        QVERIFY(!child<QPushButton>(cell, "btnDeletePackage")->isVisible());
        QSignalSpy spy(&cell, &WidgetHotKeyNodeCell::eventDidDispatch);
        QTest::mouseClick(expand, Qt::LeftButton);
        QCOMPARE(ids(spy), QList<int>{500});
        QCOMPARE(spy.at(0).at(2).toList(), (QVariantList{4, true}));
        QCOMPARE(expand->toolTip(), QStringLiteral("Collapse"));
        QTest::mouseClick(expand, Qt::LeftButton);
        QCOMPARE(spy.at(1).at(2).toList(), (QVariantList{4, false}));
        QCOMPARE(expand->toolTip(), QStringLiteral("Expand"));
        cell.setUiStatus(4, true, QStringLiteral("Clock"), false);
        QCOMPARE(expand->toolTip(), QStringLiteral("Collapse"));
    }

    void categoryUpdateAndUninstallButtons()
    {
        // Both buttons report just the row index in a list of one entry. The row does not remove
        // or update anything itself, so after the clicks the events are all there is to check.
        WidgetHotKeyNodeCell cell;
        cell.setUiStatus(7, false, QStringLiteral("Package"), true);
        cell.setPartnerActionNeedUpgrade(true);
        cell.show();
        QSignalSpy spy(&cell, &WidgetHotKeyNodeCell::eventDidDispatch);
        QTest::mouseClick(child<QPushButton>(cell, "btnUpgradePlugin"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(cell, "btnDeletePackage"), Qt::LeftButton);
        QCOMPARE(ids(spy), (QList<int>{2051, 2050}));
        QCOMPARE(spy.at(0).at(2).toList(), QVariantList{7});
        QCOMPARE(spy.at(1).at(2).toList(), QVariantList{7});
        QCOMPARE(child<QPushButton>(cell, "btnUpgradePlugin")->toolTip(), QStringLiteral("Update"));
        QCOMPARE(child<QPushButton>(cell, "btnDeletePackage")->toolTip(), QStringLiteral("Uninstall"));
    }

    // The width is the per cent share of 24 pixels with the fraction cut off: 50 gives 12, and 3
    // gives 0.72 and so 0.
    void categoryProgressBar_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("width");
        QTest::newRow("50") << 50 << 12;
        QTest::newRow("100") << 100 << 24;
        QTest::newRow("3") << 3 << 0;
    }

    void categoryProgressBar()
    {
        QFETCH(int, percent);
        QFETCH(int, width);
        WidgetHotKeyNodeCell cell;
        cell.setUiStatus(0, false, QStringLiteral("Package"), true);
        cell.setPartnerActionNeedUpgrade(true);
        cell.show();
        cell.setPartnerActionUpgrading(percent);
        QCOMPARE(child<QLabel>(cell, "imgDownloadLevel")->size(), QSize(width, 4));
        // isVisible() tells whether the widget is shown, not whether it has an area, so this holds
        // for 3 per cent too, where the bar is 0 pixels wide.
        QVERIFY(child<QLabel>(cell, "imgDownloadLevel")->isVisible());
        QVERIFY(child<QLabel>(cell, "bgDownloadLevel")->isVisible());
        QVERIFY(!child<QPushButton>(cell, "btnUpgradePlugin")->isVisible());
        // While the download runs the uninstall button is disabled, so the package cannot be
        // removed from this row in the middle of an update.
        QVERIFY(!child<QPushButton>(cell, "btnDeletePackage")->isEnabled());
    }

    void categoryCancelledUpdateReturnsToUpdateAvailable()
    {
        WidgetHotKeyNodeCell cell;
        cell.setUiStatus(0, false, QStringLiteral("Package"), true);
        cell.setPartnerActionNeedUpgrade(true);
        cell.show();
        cell.setPartnerActionUpgrading(40);
        cell.setPartnerActionUpgrading(0);
        // After the progress has gone from 40 back to 0, these three calls bring the row back:
        // uninstall can be clicked, both parts of the bar are hidden and the update button is in
        // its place again.
        cell.setPartnerActionDeletable();
        cell.setPartnerActionProgressHide();
        cell.setPartnerActionNeedUpgrade(true);
        QVERIFY(child<QPushButton>(cell, "btnUpgradePlugin")->isVisible());
        QVERIFY(child<QPushButton>(cell, "btnDeletePackage")->isVisible());
        QVERIFY(child<QPushButton>(cell, "btnDeletePackage")->isEnabled());
        QVERIFY(!child<QLabel>(cell, "imgDownloadLevel")->isVisible());
        QVERIFY(!child<QLabel>(cell, "bgDownloadLevel")->isVisible());
    }

    void categoryVersionMenuOnlyWithAVersion()
    {
        WidgetHotKeyNodeCell cell;
        cell.setUiStatus(0, false, QStringLiteral("Package"), true);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QStringList seen;
        // The look at the popup is scheduled before the event is sent, because a menu that runs
        // its own event loop would hold sendEvent until it closes. If no popup is open when the
        // timer fires, nothing is added to the list.
        const auto rightClick = [&cell, &seen] {
            QTimer::singleShot(50, [&seen] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    seen << menu->title();
                    for (QAction* a : menu->actions())
                        seen << a->text();
                    menu->close();
                }
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10), cell.mapToGlobal(QPoint(20, 10)));
            QApplication::sendEvent(&cell, &event);
            // Waits longer than the 50 ms timer, so that the look at the popup has taken place
            // when rightClick returns, also when no menu came up.
            QTest::qWait(100);
        };
        rightClick();
        // No version has been set yet, so the right-click must bring up nothing; the same click
        // after setVersionTooltip opens the menu.
        QVERIFY(seen.isEmpty());
        cell.setVersionTooltip(QStringLiteral("v1.2.0"));
        rightClick();
        // The menu's title comes first and then its entries, so this also proves that the version
        // is the one entry.
        QCOMPARE(seen, (QStringList{"Context version menu", "v1.2.0"}));
    }

    // Action row and picker --------------------------------------------------

    // The drawers' rows in a list that carries their sheet look as a row on
    // its own does, and carry no sheet of their own: a sheet per row (or per
    // label and button) costs a style object and a parse each, which made a
    // catalogue's drawer cost the main thread a tenth of a second.
    void hotKeyRowsStyledByTheirList_data()
    {
        // Each row names a point on the cell and the background colour expected there. The points
        // are in the cell's own coordinates and must have an x of 8 or more, as the picture
        // compared starts there.
        QTest::addColumn<bool>("category");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("category row") << true << QPoint(200, 2) << QColor(40, 40, 40);
        QTest::newRow("action row") << false << QPoint(90, 48) << QColor(0x23, 0x23, 0x23);
    }

    // Draws the same row twice, once with its own style sheet and once inside a styled list, and
    // compares the two pictures pixel by pixel.
    void hotKeyRowsStyledByTheirList()
    {
        QFETCH(bool, category);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        std::unique_ptr<QWidget> alone(hotKeyRow(category, HotKeyCellStyle::Own));
        alone->show();
        QVERIFY(QTest::qWaitForWindowExposed(alone.get()));

        // The list as the drawers have it: its own rules, then the rows'.
        QListWidget list;
        list.setStyleSheet(QStringLiteral("QListWidget{background-color:rgb(35,35,35);border:none;}"));
        HotKeyCellStyles::styleList(&list);
        list.resize(300, 200);
        auto* item = new QListWidgetItem(&list);
        // Gives the item the size of the free-standing row, so that both rows have the same size
        // and their pictures can be equal.
        item->setSizeHint(alone->size());
        QWidget* inList = hotKeyRow(category, HotKeyCellStyle::ByList);
        // The list takes the row over as a child, which makes the list's style sheet apply to it
        // and also ends the need to delete it here.
        list.setItemWidget(item, inList);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        QCOMPARE(ownSheets(inList), QStringList());
        // The row's own background covers all but its first 8 pixels.
        const QRect drawn(8, 0, alone->width() - 8, alone->height());
        // Both pictures are brought to one format without alpha, so the comparison sees colours
        // and no difference in storage.
        const QImage pictured = inList->grab(drawn).toImage().convertToFormat(QImage::Format_RGB32);
        // Checks one known colour first: two rows that had both lost their styling would still
        // match each other. The point is shifted by the 8 pixels cut off, so x 200 becomes 192.
        QCOMPARE(pictured.pixelColor(at - drawn.topLeft()), colour);
        QCOMPARE(pictured, alone->grab(drawn).toImage().convertToFormat(QImage::Format_RGB32));
    }

    // With 0 or 1 layouts the record's own 2 x 1 is shown and the button is hidden. With two,
    // index 1 shows the second layout, while index 5 falls back to 2 x 1; the button stays, as it
    // depends on the number of layouts and not on the choice.
    void actionSizeText_data()
    {
        QTest::addColumn<int>("layouts");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("button");
        QTest::newRow("none") << 0 << 0 << "2 x 1" << false;
        QTest::newRow("one") << 1 << 0 << "2 x 1" << false;
        QTest::newRow("two, second chosen") << 2 << 1 << "Layout 2 (2 x 2)" << true;
        QTest::newRow("two, choice outside") << 2 << 5 << "2 x 1" << true;
    }

    void actionSizeText()
    {
        QFETCH(int, layouts);
        QFETCH(int, chosen);
        QFETCH(QString, size);
        QFETCH(bool, button);
        WidgetHotKeySubCell cell;
        cell.setUiStatus(action(layouts, chosen));
        cell.show();
        QCOMPARE(child<QLabel>(cell, "lblSize")->text(), size);
        QCOMPARE(child<QLabel>(cell, "lblTitle")->text(), QStringLiteral("Clock"));
        QCOMPARE(child<QLabel>(cell, "lblSubtitle")->text(), QStringLiteral("TIME"));
        QCOMPARE(child<QPushButton>(cell, "btnMultiLayout")->isVisible(), button);
        QCOMPARE(child<QPushButton>(cell, "btnMultiLayout")->toolTip(), QStringLiteral("Multi-sized Widget"));
    }

    // A picker row is 170 high and the dialog grows up to four rows: 3 gives 510, 4 gives 680, and
    // 5 stays at 680. Without layouts the height is 0.
    void pickerSizeAndMarkedRow_data()
    {
        QTest::addColumn<int>("layouts");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("height");
        QTest::newRow("two") << 2 << 1 << 340;
        QTest::newRow("three") << 3 << 0 << 510;
        QTest::newRow("four") << 4 << 3 << 680;
        QTest::newRow("five") << 5 << 4 << 680;
        QTest::newRow("choice outside") << 2 << 2 << 340;
        QTest::newRow("none") << 0 << 0 << 0;
    }

    void pickerSizeAndMarkedRow()
    {
        QFETCH(int, layouts);
        QFETCH(int, chosen);
        QFETCH(int, height);
        DialogMultiLayout picker;
        picker.setLayoutStyle(action(layouts, chosen));
        QCOMPARE(picker.size(), QSize(304, height));
        auto* list = picker.findChild<QListWidget*>(QStringLiteral("listWidgetMultiLayout"));
        QCOMPARE(list->size(), QSize(304, height));
        QCOMPARE(list->count(), layouts);
        for (int i = 0; i < list->count(); ++i) {
            QWidget* row = list->itemWidget(list->item(i));
            QVERIFY(qobject_cast<WidgetMultiLayoutCell*>(row));
            QCOMPARE(list->item(i)->sizeHint(), QSize(300, 170));
            // For the row "choice outside", index 2 of 2 layouts, i == chosen is false throughout,
            // so no row may carry the mark.
            QCOMPARE(row->findChild<QRadioButton*>(QStringLiteral("rbSelected"))->isChecked(), i == chosen);
            QCOMPARE(row->findChild<QLabel*>(QStringLiteral("lblSize"))->text(), QStringLiteral("%1 x 2").arg(i + 1));
        }
    }

    // The built-in catalogue's multi-layout actions: every layout shows a
    // preview of its own.
    void pickerPreviewPerLayout_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("web view") << QStringLiteral("com.orvane.system.webview");
        QTest::newRow("mixer dashboard") << QStringLiteral("com.orvane.mixer.mixer.volumes");
    }

    void pickerPreviewPerLayout()
    {
        QFETCH(QString, category);
        QFile file(QStringLiteral(":/Resources/builtInPluginCategory.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The action's layout list, wherever the catalogue nests it.
        QJsonArray layouts;
        // Walks the whole JSON tree through arrays and objects, as the depth of the action is not
        // fixed. It is held in a std::function so that the lambda can call itself by name. If
        // several objects match, the last one visited gives the list.
        std::function<void(const QJsonValue&)> find = [&](const QJsonValue& value) {
            if (value.isArray()) {
                for (const QJsonValue& entry : value.toArray())
                    find(entry);
            } else if (value.isObject()) {
                const QJsonObject object = value.toObject();
                // The category alone is not enough: an object with the same category but without a
                // layout list is passed over, so it cannot replace a list already found.
                if (object.value(QStringLiteral("category")).toString() == category
                    && object.contains(QStringLiteral("layouts")))
                    layouts = object.value(QStringLiteral("layouts")).toArray();
                for (const QJsonValue& member : object)
                    find(member);
            }
        };
        find(QJsonDocument::fromJson(text).object());
        // Stops here if the action was not found; with an empty list the loops below would have
        // nothing to check and the test would pass.
        QVERIFY(layouts.size() >= 3);
        AudioMixer::PluginHotKeySub sub;
        sub.category = category;
        for (int i = 0; i < layouts.size(); ++i) {
            const QJsonObject layout = layouts.at(i).toObject();
            sub.layouts << AudioMixer::PluginHotKeyLayout{i, layout.value(QStringLiteral("icon")).toString(),
                                                          layout.value(QStringLiteral("title")).toString(),
                                                          layout.value(QStringLiteral("w")).toInt(),
                                                          layout.value(QStringLiteral("h")).toInt()};
        }
        DialogMultiLayout picker;
        picker.setLayoutStyle(sub);
        auto* list = picker.findChild<QListWidget*>(QStringLiteral("listWidgetMultiLayout"));
        QCOMPARE(list->count(), int(layouts.size()));
        QList<QImage> previews;
        for (int i = 0; i < list->count(); ++i) {
            const QPixmap preview =
                list->itemWidget(list->item(i))->findChild<QLabel*>(QStringLiteral("imgLayoutStyle"))->pixmap();
            // A null preview means that the icon path could not be read; the message names the
            // path.
            QVERIFY2(!preview.isNull(), qPrintable(sub.layouts.at(i).icon));
            const QImage image = preview.toImage();
            // Each picture is compared by its pixels with all earlier ones, so two paths that lead
            // to the same drawing fail as well.
            QVERIFY2(!previews.contains(image), qPrintable(sub.layouts.at(i).icon));
            previews << image;
        }
    }

    void pickerChoiceRaises502()
    {
        WidgetHotKeySubCell cell;
        // Five layouts are one more than the picker can show at once, so the dialog has its full
        // height of 680 and a visible scroll bar. Both are read while it is open and compared
        // after it has closed.
        cell.setUiStatus(action(5, 0));
        cell.setupIndex(3, 6);
        cell.move(10, 10);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QSignalSpy spy(&cell, &WidgetHotKeySubCell::eventDidDispatch);
        QSize pickerSize;
        bool scrolls = false;
        whenModalOpens([&](QDialog* dialog) {
            pickerSize = dialog->size();
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listWidgetMultiLayout"));
            scrolls = list->verticalScrollBar()->isVisible();
            // The click goes to the viewport, because the item's rectangle is given in viewport
            // coordinates. Item 2 covers the heights 340 to 510 and is in view without scrolling.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        });
        QTest::mouseClick(child<QPushButton>(cell, "btnMultiLayout"), Qt::LeftButton);
        QCOMPARE(pickerSize, QSize(304, 680));
        QVERIFY(scrolls);
        QCOMPARE(ids(spy), QList<int>{502});
        QCOMPARE(spy.at(0).at(0).value<QObject*>(), &cell);
        // The data is the category, the 3 and 6 from setupIndex and the index of the layout
        // clicked.
        QCOMPARE(spy.at(0).at(2).toList(), (QVariantList{QStringLiteral("com.orvane.clock"), 3, 6, 2}));
        // The size text stays; the next picker marks the new choice.
        QCOMPARE(child<QLabel>(cell, "lblSize")->text(), QStringLiteral("Layout 1 (1 x 2)"));
        // Starts at -1, so a picker without any marked row cannot be taken for a valid index.
        int marked = -1;
        whenModalOpens([&](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listWidgetMultiLayout"));
            for (int i = 0; i < list->count(); ++i)
                if (list->itemWidget(list->item(i))->findChild<QRadioButton*>()->isChecked())
                    marked = i;
            // The second picker is closed without a choice, and the count of events must still be
            // 1 afterwards.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(child<QPushButton>(cell, "btnMultiLayout"), Qt::LeftButton);
        QCOMPARE(marked, 2);
        QCOMPARE(spy.size(), 1);
    }

    void pickerLeftOrEscapedRaisesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("pointer leaves") << false;
        QTest::newRow("escape") << true;
    }

    void pickerLeftOrEscapedRaisesNothing()
    {
        QFETCH(bool, escape);
        WidgetHotKeySubCell cell;
        cell.setUiStatus(action(2, 1));
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QSignalSpy spy(&cell, &WidgetHotKeySubCell::eventDidDispatch);
        int marked = -1;
        // Opens the picker, notes the marked row and closes it in the way asked for. It returns
        // after the picker has closed, so the checks can follow directly.
        const auto open = [&](bool esc) {
            whenModalOpens([&, esc](QDialog* dialog) {
                auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listWidgetMultiLayout"));
                for (int i = 0; i < list->count(); ++i)
                    if (list->itemWidget(list->item(i))->findChild<QRadioButton*>()->isChecked())
                        marked = i;
                if (esc) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                } else {
                    // The leave event is sent to the dialog directly, which makes the test
                    // independent of where the pointer is. The dialog must close on it, or the
                    // click that opened it would not return.
                    QEvent leave(QEvent::Leave);
                    QApplication::sendEvent(dialog, &leave);
                }
            });
            QTest::mouseClick(child<QPushButton>(cell, "btnMultiLayout"), Qt::LeftButton);
        };
        open(escape);
        QCOMPARE(spy.size(), 0);
        // Opened a second time to see that the first close left the choice alone: the mark must
        // still be on row 1. A close that stored its result of -1 would leave no row marked.
        open(escape);
        QCOMPARE(marked, 1);
        QCOMPARE(spy.size(), 0);
    }

    // Two layouts make a picker of 340 that fits under a cell near the top of the screen. Three
    // make one of 510 that does not fit when the cell starts 120 above the screen's lower end.
    void pickerPlacement_data()
    {
        QTest::addColumn<int>("layouts");
        QTest::addColumn<bool>("nearBottom");
        QTest::newRow("below the button") << 2 << false;
        QTest::newRow("above near the bottom") << 3 << true;
    }

    void pickerPlacement()
    {
        QFETCH(int, layouts);
        QFETCH(bool, nearBottom);
        const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
        WidgetHotKeySubCell cell;
        // Without a window frame, move() puts the cell's own corner at the position given, so the
        // button's place on the screen does not depend on the size of a title bar.
        cell.setWindowFlags(Qt::FramelessWindowHint);
        cell.setUiStatus(action(layouts, 0));
        cell.move(40, nearBottom ? screenHeight - 120 : 20);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        auto* button = child<QPushButton>(cell, "btnMultiLayout");
        const QPoint at = button->mapToGlobal(QPoint(0, 0));
        QPoint pickerAt;
        // The position is read while the picker is open, since the picker is a local object of the
        // click handler and is gone once the click returns.
        whenModalOpens([&](QDialog* dialog) {
            pickerAt = dialog->pos();
            dialog->reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        const int height = DialogMultiLayout::heightFor(layouts);
        QCOMPARE(pickerAt.x(), at.x());
        // Below, the picker's top is level with the button's top. Above, its lower end is level
        // with the button's lower end, 24 being the button's height: a button at y 700 with a
        // picker of 510 gives 214.
        QCOMPARE(pickerAt.y(), nearBottom ? at.y() + 24 - height : at.y());
    }

    // Message row ------------------------------------------------------------

    void emptyInfoCellShowsTheMessage()
    {
        WidgetEmptyInfoCell cell;
        // Works through the interface as well as the class: widget() must lead back to this very
        // cell, and a message set through the interface must reach the label.
        IEmptyInfoCell& asCell = cell;
        QCOMPARE(asCell.widget(), &cell);
        asCell.setEmptyMsg(QStringLiteral("Nothing here"));
        QCOMPARE(child<QLabel>(cell, "lblEmptyMsg")->text(), QStringLiteral("Nothing here"));
        QCOMPARE(cell.size(), QSize(804, 234));
    }
};

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is declared in
// a source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestListCells)
#include "tst_listcells.moc"
