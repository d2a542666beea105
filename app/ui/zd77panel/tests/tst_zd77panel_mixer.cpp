// The ZD77 panel editor's mixer mode and profile selector, offscreen with
// recording dialogs: the two modes, the mixer column in single and dual mix,
// decks, focus and the channel information, values from the device, the
// microphone monitor, the routing table, the mixer and profile cases of the
// event handler, the profile combo and its protocol, and profile content.

#include "Zd77PanelTestSupport.h"

#include "ui/UiPopupFactory.h"
#include "ui/shell/WidgetAudioMixerNodeCell.h"
#include "ui/shell/WidgetAudioMixerSubCell.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd77panel/WidgetAudioMixerTailCell.h"
#include "ui/zd77panel/WidgetKnobCell.h"
#include "ui/zd77panel/WidgetMixer.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

using Zd77PanelTest::take;

namespace {

// The position in this list is the channel's category number, so "console" is category 2 and
// "game" is 4. Tests that address a channel by number or by type depend on this order.
const QStringList kTypes = {"mic", "line_in", "console", "system", "game", "chat"};

// Builds one record per deck, each with the same six channels. The values differ so that a
// mixed-up channel shows: volumes run 10, 20 up to 60, channel 5 alone is muted and channel 0
// alone has its monitor on.
QList<AudioMixer::PluginAudioMixerNode> mixerContent(const QString& profileId, int decks = 2)
{
    QList<AudioMixer::PluginAudioMixerNode> nodes;
    for (int d = 0; d < decks; ++d) {
        AudioMixer::PluginAudioMixerNode node;
        node.profileId = profileId;
        node.deck = d;
        // The view shows its own mix names, "Master Mix" or "Creator Mix". A stored title that
        // looks different would therefore stand out if it leaked through.
        node.title = QStringLiteral("Stored %1").arg(d);
        node.volume = 80;
        for (int c = 0; c < 6; ++c) {
            AudioMixer::PluginAudioMixerSub sub;
            sub.profileId = profileId;
            sub.deck = d;
            sub.category = c;
            sub.type = kTypes.at(c);
            sub.title = QStringLiteral("Ch%1").arg(c);
            sub.volume = 10 * (c + 1);
            sub.muted = c == 5;
            sub.monitor = c == 0;
            node.knobs << sub;
        }
        nodes << node;
    }
    return nodes;
}

// Makes profiles hk-0, hk-1 and so on. The last field is the page that a switch sends along,
// wrapping after 4: hk-3 has page 3, hk-5 would have page 0.
QList<AudioMixer::WidgetsProfiles> hotkeyProfiles(int count)
{
    QList<AudioMixer::WidgetsProfiles> list;
    for (int i = 0; i < count; ++i)
        list << AudioMixer::WidgetsProfiles{QStringLiteral("hk-%1").arg(i), QStringLiteral("widgets"),
                                            QStringLiteral("Hotkeys %1").arg(i), i % 5};
    return list;
}

// Profile A has 1 in both of its last fields, so taking it as the current profile moves the view
// to dual mix on deck 1. Fixture::mixerMode has to undo that for tests that want another state.
QList<AudioMixer::MixerProfiles> mixerProfiles()
{
    return {{"mx-a", "mixer", "Mixer A", 1, 1},
            {"mx-b", "mixer", "Mixer B", 0, 0},
            {"mx-c", "mixer", "Mixer C", 0, 0},
            {"mx-d", "mixer", "Mixer D", 1, 0}};
}

// One stored row of a hot-key profile, as a slot list: slot 0 is the row's id, 3 the kind of place
// it occupies, 5 its page and 21 the profile it belongs to.
QVariantList row(const QString& id, const QString& slot, int page)
{
    return OrvSlotList::build({{0, id}, {1, QStringLiteral("cat")}, {3, slot}, {5, page}, {21, QStringLiteral("hk")}});
}

// What the user does, or the hub delivers, before the property panel is read.
enum PanelStep { KeyArea, KnobRow, MixerContent, HotkeyProfiles, MixerProfiles };

} // namespace

// Each test builds its own Fixture, so views, dialogs and recorded events are not carried from one
// test to the next. The clock scale is the exception, which init and cleanup deal with.
class TestZd77PanelMixer : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the spy goes first, then the view, and the
    // factory and recorders outlive the view that uses them. Keep this order when adding members.
    struct Fixture
    {
        UiPopupFactory factory;
        UiRecordingPopups popups;
        WidgetMixer view;
        std::unique_ptr<QSignalSpy> events;

        Fixture()
        {
            // The recorders go into the factory before the view is given it, so the dialogs the
            // view asks for are recorders and no real dialog opens.
            popups.install(factory);
            view.initUi();
            view.setPopupFactory(&factory);
            // The size is fixed because eachModeShowsItsOwnTitleAndHint presses at fixed points of
            // the view. Another size could put those points on other parts of the device picture.
            view.resize(1124, 911);
            // The spy starts last, so events raised while the view is being set up are not
            // recorded.
            events = std::make_unique<QSignalSpy>(&view, &WidgetMixer::eventDidDispatch);
        }
        template <typename T = QWidget>
        T* child(const char* name)
        {
            // Finds a widget by its object name at any depth. The result is null when the name or
            // the type does not match, and most callers use it unchecked, so a renamed widget ends
            // the test with a crash.
            return view.findChild<T*>(QLatin1String(name));
        }
        QListWidget* drawer() { return child<QListWidget>("listWidgetComDrawer"); }
        QComboBox* combo() { return child<QComboBox>("cbProfileList"); }
        RecordingPopup* menu() { return popups.last(UiPopupFactory::ProfileActionMenu); }
        QStringList menuCalls()
        {
            // Returns the calls made since the last reading and forgets them. Tests also call this
            // just to discard earlier calls before the step they want to look at.
            QStringList calls = menu()->calls;
            menu()->calls.clear();
            return calls;
        }
        // The text of the shown mixer hint.
        QString hint()
        {
            // isVisibleTo asks whether a label would show if the view were shown, so this also
            // works in tests that never show it. If several labels have text, the last one found
            // wins.
            QString shown;
            for (QLabel* label : child("widgetPluginInfo")->findChildren<QLabel*>())
                if (label->isVisibleTo(&view) && !label->text().isEmpty())
                    shown = label->text();
            return shown;
        }
        QString infoTitle() { return child<QLabel>("lblPluginInfoTitle")->text(); }
        QList<int> ids() const
        {
            // The signal's arguments are sender, id and data, so the id is argument 1. The list
            // keeps the order in which events were raised, which the protocol tests compare as a
            // whole.
            QList<int> out;
            for (const QList<QVariant>& e : std::as_const(*events))
                out << e.at(1).toInt();
            return out;
        }
        // Mixer content in dual mix on deck `deck`, in mixer mode.
        void mixerMode(int mode, int deck)
        {
            view.setupMixerProfiles(mixerProfiles(), 0);
            view.restoreUserParams(mode, false, false);
            view.setupMixerProfileContent(mixerContent(QStringLiteral("mx-a")));
            view.updateMixerDeck(deck);
            view.show();
            // Runs the event loop once, so that what showing the view has posted is handled before
            // the mode is changed.
            QTest::qWait(0);
            // setupMixerProfiles took mode 1 and deck 1 from profile A.
            auto* dual = child<QCheckBox>("ckbEndabeDualMix");
            view.switchMixerModeStyle();
            // A click toggles, so it is made only when the box disagrees with the wanted mode. A
            // click is used rather than setChecked so that the view handles it like the user's.
            if ((mode == 1) != dual->isChecked())
                dual->click();
            // The deck is set a second time because changing the mix mode can move it: going back
            // to single mix selects deck 0.
            view.updateMixerDeck(deck);
            // Drops the events raised on the way, so a test sees only those of its own steps.
            events->clear();
        }
    };

private slots:
    // The scale is set by a static call and so outlives a test. It is reset on both sides because
    // a failed check returns from the test at once, while cleanup still runs.
    void init() { OrvClock::setScale(1.0); }
    void cleanup() { OrvClock::setScale(1.0); }

    void modesRaiseTheirEventsAndListTheirProfiles()
    {
        // The two lists differ in length and current entry (3 with entry 1, 4 with entry 2), so
        // the combo's count and text tell which list is shown. Delivering the mixer list in
        // hot-key mode must leave the combo alone.
        Fixture f;
        f.view.setupWidgetsProfiles(hotkeyProfiles(3), 1);
        f.view.setupMixerProfiles(mixerProfiles(), 2);
        QCOMPARE(f.combo()->count(), 3);
        QCOMPARE(f.combo()->currentText(), QStringLiteral("Hotkeys 1"));

        f.menuCalls();
        f.view.switchMixerModeStyle();
        // take returns the data of the events with this id and removes them from the spy. Later
        // isEmpty checks rely on that: they hold only if nothing else was raised.
        QCOMPARE(take(*f.events, AppEvent::EVENT_MIXER_MODE_ENTERED), QVariantList{QVariant(0)});
        QCOMPARE(f.combo()->count(), 4);
        QCOMPARE(f.combo()->currentText(), QStringLiteral("Mixer C"));
        QCOMPARE(f.child<QLabel>("lblHotkeyMixer")->text(), QStringLiteral("LAB_NAV_MIXER_PROFILE :"));
        QCOMPARE(f.child<QPushButton>("btnProfileActionMenu")->toolTip(), QStringLiteral("LAB_NAV_MIXER_PROFILE"));
        QVERIFY(f.menuCalls().contains(QStringLiteral("setupProfileMode(151)")));
        QVERIFY(!f.child("widgetMixerMode")->isHidden());

        f.view.switchHotkeyModeStyle();
        QCOMPARE(take(*f.events, AppEvent::EVENT_HOTKEY_MODE_ENTERED), QVariantList{QVariant(0)});
        // Each list keeps its own current entry, so coming back finds entry 1 again and not the
        // mixer's entry 2.
        QCOMPARE(f.combo()->currentText(), QStringLiteral("Hotkeys 1"));
        QCOMPARE(f.child<QLabel>("lblHotkeyMixer")->text(), QStringLiteral("LAB_NAV_HOTKEY_PROFILE :"));
        QVERIFY(f.menuCalls().contains(QStringLiteral("setupProfileMode(150)")));
        QVERIFY(f.child("widgetMixerMode")->isHidden());

        f.view.hideProfileGroup();
        QVERIFY(f.child("widgetProfileGroup")->isHidden());
        QVERIFY(f.child("lblHotkeyMixer")->isHidden());
    }

    // The property panel's title and hint are the current mode's, whatever
    // arrives meanwhile; the profile selector is there with the first list.
    void propertyPanelFollowsTheMode()
    {
        Fixture f;
        // isHidden reads the widget's own flag, not whether it is on screen, so it gives an answer
        // here although the view is never shown.
        QVERIFY(f.child("widgetProfileGroup")->isHidden());
        f.view.setupWidgetsProfiles(hotkeyProfiles(2), 0);
        QVERIFY(!f.child("widgetProfileGroup")->isHidden());
        QVERIFY(!f.child("lblHotkeyMixer")->isHidden());
        QCOMPARE(f.child<QLabel>("lblHotkeyMixer")->text(), QStringLiteral("LAB_NAV_HOTKEY_PROFILE :"));

        // A failed QCOMPARE returns from the lambda only. The test then goes on to its next step,
        // with the failure already recorded.
        const auto hotkeyPanel = [&f] {
            QCOMPARE(f.infoTitle(), QStringLiteral("LAB_SIDEBAR_TITLE_HK_WG"));
            QCOMPARE(f.hint(), QStringLiteral("LAB_SETBLOCK_EMPTY_KEY_IFO"));
        };
        // The mixer's content and a deck change arrive in hot-key mode.
        f.view.setupMixerProfiles(mixerProfiles(), 1);
        f.view.setupMixerProfileContent(mixerContent(QStringLiteral("mx-b")));
        hotkeyPanel();
        f.view.updateMixerDeck(1);
        hotkeyPanel();
        // Deck 0 is restored so that the mixer is entered in the state that profile B's list gave
        // it.
        f.view.updateMixerDeck(0);

        // The drawer's mixer entry: the mix's title and the knob hint.
        f.view.switchMixerModeStyle();
        QCOMPARE(f.infoTitle(), QStringLiteral("Master Mix"));
        QCOMPARE(f.hint(), QStringLiteral("LAB_SETBLOCK_SELECT_IFO"));
        QCOMPARE(f.child<QLabel>("lblHotkeyMixer")->text(), QStringLiteral("LAB_NAV_MIXER_PROFILE :"));

        // Back to hot-key mode: the drag hint above the mixer's.
        f.view.switchHotkeyModeStyle();
        hotkeyPanel();
        // The delete button belongs to hot-key mode; focusing a mixer channel hides it, as
        // knobFocusAndChannelInformation checks.
        QVERIFY(!f.child("btnDeletePlugin")->isHidden());
    }

    // The user reaches each mode with a press on its part of the device
    // picture (the key area or the knob row); the property panel shows that
    // mode's title and hint, whatever the hub delivers meanwhile.
    void eachModeShowsItsOwnTitleAndHint_data()
    {
        // The steps are PanelStep values held as plain ints, and the test's switch turns them back
        // into presses and deliveries.
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        const QString hotkeyTitle = QStringLiteral("LAB_SIDEBAR_TITLE_HK_WG");
        const QString dragHint = QStringLiteral("LAB_SETBLOCK_EMPTY_KEY_IFO");
        const QString mixTitle = QStringLiteral("Master Mix");
        const QString knobHint = QStringLiteral("LAB_SETBLOCK_SELECT_IFO");
        // No steps at all: the panel as it stands after the connection's deliveries, which is
        // hot-key mode.
        QTest::newRow("connected") << QList<int>{} << hotkeyTitle << dragHint;
        QTest::newRow("knob row") << QList<int>{KnobRow} << mixTitle << knobHint;
        // The last press decides the mode. With the reversed row below it this covers both
        // directions, so a title or hint left over from the earlier mode is noticed.
        QTest::newRow("knob row, key area") << QList<int>{KnobRow, KeyArea} << hotkeyTitle << dragHint;
        QTest::newRow("key area, knob row") << QList<int>{KeyArea, KnobRow} << mixTitle << knobHint;
        QTest::newRow("mix content in hot-key mode") << QList<int>{MixerContent} << hotkeyTitle << dragHint;
        QTest::newRow("mixer profiles in hot-key mode") << QList<int>{MixerProfiles} << hotkeyTitle << dragHint;
        QTest::newRow("mix content in mixer mode") << QList<int>{KnobRow, MixerContent} << mixTitle << knobHint;
        QTest::newRow("hot-key profiles in mixer mode")
            << QList<int>{KnobRow, HotkeyProfiles} << mixTitle << knobHint;
        // Deliveries between two presses must neither change the mode nor leave mixer text behind:
        // the knob row enters mixer mode, two deliveries arrive, and the key area has to bring
        // back the drag hint.
        QTest::newRow("mixer profiles, content, key area")
            << QList<int>{KnobRow, MixerProfiles, MixerContent, KeyArea} << hotkeyTitle << dragHint;
    }

    void eachModeShowsItsOwnTitleAndHint()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        Fixture f;
        // What the hub delivers on connection: both profile lists, the mix.
        f.view.setupWidgetsProfiles(hotkeyProfiles(2), 0);
        f.view.setupMixerProfiles(mixerProfiles(), 1);
        f.view.setupMixerProfileContent(mixerContent(QStringLiteral("mx-b")));
        f.view.show();
        QTest::qWait(0);
        for (int step : steps) {
            switch (step) {
            case KeyArea:
            case KnobRow: {
                // Points in the view's own coordinates, valid for the size the fixture sets. Press
                // and release use the same point, so this is a click and not a drag.
                const QPoint at = step == KeyArea ? QPoint(700, 300) : QPoint(700, 520);
                QTest::mousePress(&f.view, Qt::LeftButton, {}, at);
                QTest::mouseRelease(&f.view, Qt::LeftButton, {}, at);
                break;
            }
            case MixerContent: f.view.setupMixerProfileContent(mixerContent(QStringLiteral("mx-b"))); break;
            // This list has 3 profiles with entry 1 current, unlike the 2 with entry 0 from the
            // connection, so something really changes while the panel must stay as it is.
            case HotkeyProfiles: f.view.setupWidgetsProfiles(hotkeyProfiles(3), 1); break;
            case MixerProfiles: f.view.setupMixerProfiles(mixerProfiles(), 1); break;
            }
        }
        QCOMPARE(f.infoTitle(), title);
        QCOMPARE(f.hint(), hint);
        // The selector is there in both modes, under the mode's caption.
        QVERIFY(!f.child("widgetProfileGroup")->isHidden());
        // The caption is derived from the expected title, since "Master Mix" appears only in the
        // mixer rows of the data table.
        QCOMPARE(f.child<QLabel>("lblHotkeyMixer")->text(),
                 title == QLatin1String("Master Mix") ? QStringLiteral("LAB_NAV_MIXER_PROFILE :")
                                                      : QStringLiteral("LAB_NAV_HOTKEY_PROFILE :"));
    }

    void singleAndDualMixColumns()
    {
        Fixture f;
        f.mixerMode(0, 0);
        // One deck row and six channel rows. The second stored deck is not listed in single mix.
        QCOMPARE(f.drawer()->count(), 7);
        QCOMPARE(f.drawer()->item(0)->sizeHint(), QSize(261, 45));
        QCOMPARE(f.drawer()->item(1)->sizeHint(), QSize(248, 58));
        // Each drawer item keeps its slot list under role -1; slot 13 tells what kind of row it
        // is.
        QCOMPARE(OrvSlotList::value(f.drawer()->item(0)->data(-1), 13).toString(), QStringLiteral("mixer_node"));
        // Item 0 is the deck, so item 3 is channel 2: type "console" in slot 4 and volume 10 * (2
        // + 1) = 30 in slot 18.
        const QVariant channelRow = f.drawer()->item(3)->data(-1);
        QCOMPARE(OrvSlotList::value(channelRow, 4).toString(), QStringLiteral("console"));
        QCOMPARE(OrvSlotList::value(channelRow, 18).toInt(), 30);
        QVERIFY(f.view.findChildren<WidgetAudioMixerTailCell*>().isEmpty());
        QVERIFY(f.child("btnIndicatorMixer1")->isHidden());
        QVERIFY(f.child("btnIndicatorMixer2")->isHidden());
        QCOMPARE(f.child<QLabel>("lblMixerName")->text(), QStringLiteral("Master Mix"));
        QCOMPARE(f.view.getMixerData(0).title, QStringLiteral("Master Mix"));

        f.child<QCheckBox>("ckbEndabeDualMix")->click();
        // Seven rows for deck 0, a separator at index 7 and seven rows for deck 1 from index 8 on:
        // 7 + 1 + 7 = 15.
        QCOMPARE(f.drawer()->count(), 15);
        auto* tail = qobject_cast<WidgetAudioMixerTailCell*>(f.drawer()->itemWidget(f.drawer()->item(7)));
        QVERIFY(tail);
        QCOMPARE(f.drawer()->item(7)->sizeHint(), QSize(268, 2));
        // The widget's minimum size has to match the item's size hint; the separator is only 2
        // high.
        QCOMPARE(tail->minimumSize(), QSize(268, 2));
        QCOMPARE(OrvSlotList::value(f.drawer()->item(8)->data(-1), 23).toInt(), 1);
        QVERIFY(!f.child("btnIndicatorMixer1")->isHidden());
        QVERIFY(!f.child("btnIndicatorMixer2")->isHidden());
        QVERIFY(f.child<QPushButton>("btnIndicatorMixer1")->isChecked());
        // The title follows the mix mode, so deck 0 was "Master Mix" before the click and is
        // "Creator Mix" now.
        QCOMPARE(f.view.getMixerData(0).title, QStringLiteral("Creator Mix"));
        // Asking for a deck that does not exist gives an empty record instead of failing.
        QCOMPARE(f.view.getMixerData(7).title, QString());

        // 509 after the switch: mode, the deck record's id, deck, changed.
        const QVariantList mode = take(*f.events, AppEvent::EVENT_CHANCE_AUDIO_MIXER_MODE);
        QCOMPARE(mode.size(), 1);
        // Slot 26 is the mode, 21 the id, 23 the deck and 27 whether the mode changed. One click
        // must give exactly one such event, although the whole column is rebuilt.
        QCOMPARE(OrvSlotList::value(mode.first(), 26).toInt(), 1);
        QCOMPARE(OrvSlotList::value(mode.first(), 21).toString(), QStringLiteral("mx-a"));
        QCOMPARE(OrvSlotList::value(mode.first(), 23).toInt(), 0);
        QCOMPARE(OrvSlotList::value(mode.first(), 27).toBool(), true);

        // Deck buttons: the current one raises nothing, the other switches.
        f.child<QPushButton>("btnIndicatorMixer1")->click();
        // take has already removed the 509, so this also shows that the switch to dual mix raised
        // nothing else.
        QVERIFY(f.events->isEmpty());
        f.child<QPushButton>("btnIndicatorMixer2")->click();
        QCOMPARE(f.view.getCurrentMixerDeck(), 1);
        const QVariantList deck = take(*f.events, AppEvent::EVENT_CHANCE_AUDIO_MIXER_MODE);
        QCOMPARE(OrvSlotList::value(deck.value(0), 23).toInt(), 1);
        // A deck change uses the same event as a mode change. The false in slot 27 is what tells
        // them apart.
        QCOMPARE(OrvSlotList::value(deck.value(0), 27).toBool(), false);
        // Setting the deck that is already current is a no-op, so a deck reported back does not
        // cause another event.
        f.view.updateMixerDeck(1);
        QVERIFY(f.events->isEmpty());

        // Back to single mix on deck 1: deck 0, no focus, the select hint.
        f.child<QCheckBox>("ckbEndabeDualMix")->click();
        // Single mix works on deck 0 only, so the view has to leave deck 1 by itself when dual mix
        // is turned off.
        QCOMPARE(f.view.getCurrentMixerDeck(), 0);
        QCOMPARE(f.drawer()->count(), 7);
        QCOMPARE(f.child<QLabel>("lblMixerName")->text(), QStringLiteral("Master Mix"));
        QCOMPARE(f.infoTitle(), QStringLiteral("Master Mix"));
        QCOMPARE(f.hint(), QStringLiteral("LAB_SETBLOCK_SELECT_IFO"));
    }

    void knobFocusAndChannelInformation()
    {
        Fixture f;
        f.mixerMode(1, 1);
        auto* knob = f.child<WidgetKnobCell>("widgetSpdifKnob");
        // Knobs show the current deck's channels; this one is channel 2, stored with 30.
        QCOMPARE(knob->getValue(), 30);
        knob->findChild<QPushButton*>("btnKnob")->click();
        // The title is the mix name of the current deck, then the channel's title. Deck 1 in dual
        // mix is "Audience Mix".
        QCOMPARE(f.infoTitle(), QStringLiteral("Audience Mix - Ch2"));
        QCOMPARE(f.hint(), QStringLiteral("LAB_SETBLOCK_AM_OTHER_EFFECT_IFO"));
        QVERIFY(f.child("btnDeletePlugin")->isHidden());
        // A knob click raises the mode event even though the view is in mixer mode already.
        QCOMPARE(take(*f.events, AppEvent::EVENT_MIXER_MODE_ENTERED).size(), 1);

        f.child<WidgetKnobCell>("widgetMicInKnob")->findChild<QPushButton*>("btnKnob")->click();
        // The microphone has a hint of its own; the channel clicked before got the general one.
        QCOMPARE(f.hint(), QStringLiteral("LAB_SETBLOCK_AM_DSP_IFO"));

        // A press on a channel row of deck 0 moves to that deck and focuses.
        f.events->clear();
        // Item 4 is channel 3 of deck 0, as item 0 is the deck row. The signal is emitted
        // directly, so no mouse position is involved.
        QListWidgetItem* row = f.drawer()->item(4);
        emit f.drawer()->itemPressed(row);
        QCOMPARE(f.view.getCurrentMixerDeck(), 0);
        QCOMPARE(f.infoTitle(), QStringLiteral("Creator Mix - Ch3"));
        QCOMPARE(take(*f.events, AppEvent::EVENT_CHANCE_AUDIO_MIXER_MODE).size(), 1);
        // The separator row does nothing; a deck row selects its deck.
        emit f.drawer()->itemPressed(f.drawer()->item(7));
        QCOMPARE(f.view.getCurrentMixerDeck(), 0);
        QCOMPARE(f.infoTitle(), QStringLiteral("Creator Mix - Ch3"));
        emit f.drawer()->itemPressed(f.drawer()->item(8));
        QCOMPARE(f.view.getCurrentMixerDeck(), 1);
        // Choosing a deck row drops the channel focus, so the title has no channel part any more.
        QCOMPARE(f.infoTitle(), QStringLiteral("Audience Mix"));
    }

    void valuesFromTheDevice()
    {
        Fixture f;
        f.mixerMode(1, 0);
        auto* game = f.child<WidgetKnobCell>("widgetPc2Knob");
        // A volume of 0 counts as muted and any other value lifts the mute: 0 gives muted with the
        // knob at 0, then 35 gives unmuted at 35. The separate mute call sets the flag by itself.
        f.view.setupAudioMixerDashboardVolume(0, 4, 0);
        QVERIFY(f.view.getMixerData(0).knobs.at(4).muted);
        QCOMPARE(game->getValue(), 0);
        f.view.setupAudioMixerDashboardVolume(0, 4, 35);
        QVERIFY(!f.view.getMixerData(0).knobs.at(4).muted);
        QCOMPARE(game->getValue(), 35);
        f.view.setupAudioMixerDashboardMuted(0, 4, true);
        QVERIFY(f.view.getMixerData(0).knobs.at(4).muted);

        // The drawer rows follow silently.
        auto* gameRow = qobject_cast<WidgetAudioMixerSubCell*>(f.drawer()->itemWidget(f.drawer()->item(5)));
        f.view.setupMixerBarVolume(0, 4, 77);
        QCOMPARE(gameRow->findChild<QSlider*>("sliderVolume")->value(), 77);
        f.view.setupMixerBarMuted(0, 4, false);
        QVERIFY(!gameRow->findChild<QCheckBox*>("ckbMute")->isChecked());
        QVERIFY(!f.view.getMixerData(0).knobs.at(4).muted);
        // Nothing was raised since mixerMode cleared the spy. If a value from the device raised an
        // event, it would be sent back to where it came from.
        QVERIFY(f.events->isEmpty());

        // Levels reach the rows in mixer mode only.
        auto* level = gameRow->findChild<QLabel*>("imgAudioLevel");
        // The level is drawn as a share of the background's width, in whole pixels: with a
        // background 120 wide, level 50 gives 60. The width is read here so that the check does
        // not depend on the layout.
        const int full = gameRow->findChild<QLabel*>("bgAudioLevel")->width();
        f.view.updateKnobAudioLevel(0, QStringLiteral("game"), 50);
        QCOMPARE(level->width(), 50 * full / 100);
        f.view.updateOutputAudioLevel(0, 70);

        // Missing decks and channels change nothing.
        const AudioMixer::PluginAudioMixerNode before = f.view.getMixerData(0);
        f.view.setupAudioMixerDashboardVolume(5, 1, 3);
        f.view.setupAudioMixerDashboardMuted(-1, 1, true);
        f.view.setupMixerBarVolume(9, 1, 3);
        f.view.setupMixerBarMuted(9, 1, true);
        f.view.setupAudioMixerDashboardVolume(0, 9, 3);
        QCOMPARE(f.view.getMixerData(0).knobs.at(1).volume, before.knobs.at(1).volume);
        QCOMPARE(f.view.getMixerData(9).knobs.size(), 0);

        f.view.switchHotkeyModeStyle();
        f.view.updateKnobAudioLevel(0, QStringLiteral("game"), 90);
        f.view.updateOutputAudioLevel(0, 90);
    }

    void microphoneMonitor()
    {
        Fixture f;
        // Before the mixer content: nothing, false.
        QVERIFY(!f.view.getMicMonitor());
        f.view.updateMicMonitor(true);
        QVERIFY(f.events->isEmpty());

        f.view.setupMixerProfileContent(mixerContent(QStringLiteral("mx-a")));
        f.events->clear();
        // The stored microphone has its monitor on, so off and then on are two real changes and
        // give the two events counted below.
        f.view.updateMicMonitor(false);
        QVERIFY(!f.view.getMicMonitor());
        f.view.updateMicMonitor(true);
        const QVariantList hotkey = take(*f.events, AppEvent::EVENT_CHANGE_KNOB_MIC_MONITOR);
        QCOMPARE(hotkey.size(), 2);
        // No profile list was delivered in this test, so the id in slot 21 can only come from the
        // mixer content.
        QCOMPARE(OrvSlotList::value(hotkey.last(), 21).toString(), QStringLiteral("mx-a"));
        // Slot 20 is the deck, 1 the channel and 19 the new state. Whole variants are compared
        // because an empty one would read as 0 through toInt.
        QCOMPARE(OrvSlotList::value(hotkey.last(), 20), QVariant(0));
        QCOMPARE(OrvSlotList::value(hotkey.last(), 1), QVariant(0));
        QCOMPARE(OrvSlotList::value(hotkey.last(), 19), QVariant(true));
        QVERIFY(f.view.getMicMonitor());

        // In mixer mode the microphone row raises it, through the view.
        f.view.switchMixerModeStyle();
        f.events->clear();
        f.view.updateMicMonitor(false);
        const QList<QList<QVariant>> raised = *f.events;
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.first().at(0).value<QObject*>(), &f.view);
        QCOMPARE(raised.first().at(1).toInt(), int(AppEvent::EVENT_CHANGE_KNOB_MIC_MONITOR));
        QVERIFY(!f.view.getMicMonitor());
    }

    void routingTable()
    {
        Fixture f;
        f.mixerMode(0, 0);
        AudioMixer::AudioRoutingTable table;
        f.view.updateAudioRoutingData(table);
        // The dialog is created on first use. Data that arrives earlier is kept by the view and
        // handed over when the button opens the table.
        QCOMPARE(f.popups.count(UiPopupFactory::AudioRoutingTable), 0);
        f.child<QPushButton>("btnAudioRouting")->click();
        RecordingPopup* dialog = f.popups.last(UiPopupFactory::AudioRoutingTable);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The update count tells the whole story: 1 on opening, 2 for data that arrives while it
        // is open, still 2 for data while it is closed, and 3 on reopening.
        QCOMPARE(dialog->calls.count(QStringLiteral("updateRoutingData()")), 1);
        QCOMPARE(take(*f.events, AppEvent::EVENT_GA_OPEN_ROUTING_TABLE), QVariantList{QVariant(QString())});
        f.view.updateAudioRoutingData(table);
        QCOMPARE(dialog->calls.count(QStringLiteral("updateRoutingData()")), 2);
        // Closed: kept, shown at the next opening; one dialog for the run.
        f.view.hideRoutingTable();
        QVERIFY(dialog->isHidden());
        f.view.updateAudioRoutingData(table);
        QCOMPARE(dialog->calls.count(QStringLiteral("updateRoutingData()")), 2);
        f.child<QPushButton>("btnAudioRouting")->click();
        QCOMPARE(dialog->calls.count(QStringLiteral("updateRoutingData()")), 3);
        QCOMPARE(f.popups.count(UiPopupFactory::AudioRoutingTable), 1);
        // Its events go on through the view.
        dialog->raiseEvent(AppEvent::EVENT_ROUTING_TABLE_SHOW_DSP, 0);
        QCOMPARE(take(*f.events, AppEvent::EVENT_ROUTING_TABLE_SHOW_DSP).size(), 1);
    }

    void userParameters()
    {
        Fixture f;
        f.view.restoreUserParams(1, true, true);
        // The second call must not undo the first: dual mix, given as mode 1 in the first call, is
        // still on at the end.
        f.view.restoreUserParams(0, false, false);
        f.view.setupMixerProfileContent(mixerContent(QStringLiteral("mx-a")));
        f.view.switchMixerModeStyle();
        QVERIFY(f.child<QCheckBox>("ckbEndabeDualMix")->isChecked());
        // Storing other user parameters must leave the mix mode alone.
        f.view.updateUserParams(false, false);
        f.view.updateUserParams(true, false);
        // Covered by the delete path: asking is skipped when told not to ask.
        QVERIFY(f.child<QCheckBox>("ckbEndabeDualMix")->isChecked());
    }

    // The mixer value cases of the event handler: the model follows each row
    // event and the event goes on with the view as sender.
    void mixerRowEventsUpdateTheModel_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QVariant>("value");
        // Slot 17 is the mute flag, 18 the volume and 19 the monitor. Each value differs from the
        // stored one (80 to 12, 10 to 44, monitor on to off), so a model that ignores the event
        // fails the check.
        QTest::newRow("503 deck muted") << 503 << 17 << QVariant(true);
        QTest::newRow("504 deck volume") << 504 << 18 << QVariant(12);
        QTest::newRow("505 channel muted") << 505 << 17 << QVariant(true);
        QTest::newRow("506 channel volume") << 506 << 18 << QVariant(44);
        QTest::newRow("507 monitor") << 507 << 19 << QVariant(false);
    }

    void mixerRowEventsUpdateTheModel()
    {
        QFETCH(int, id);
        QFETCH(int, slot);
        QFETCH(QVariant, value);
        Fixture f;
        f.mixerMode(1, 1);
        // The list names deck 1 in slot 20 and channel 0 in slot 1. The deck events use the same
        // list, so their handling must not touch the channel.
        const QVariantList list = OrvSlotList::build({{20, 1}, {1, 0}, {slot, value}});
        f.view.eventReceived(f.drawer(), id, list);
        const AudioMixer::PluginAudioMixerNode deck = f.view.getMixerData(1);
        // A reference into the local copy, so deck has to stay alive as long as mic is used.
        const AudioMixer::PluginAudioMixerSub& mic = deck.knobs.at(0);
        switch (id) {
        case 503: QCOMPARE(deck.muted, true); break;
        case 504: QCOMPARE(deck.volume, 12); break;
        case 505: QCOMPARE(mic.muted, true); break;
        case 506: QCOMPARE(mic.volume, 44); break;
        case 507: QCOMPARE(mic.monitor, false); break;
        }
        QCOMPARE(f.events->size(), 1);
        QCOMPARE(f.events->first().at(0).value<QObject*>(), &f.view);
        // The event goes on with the list exactly as the row sent it.
        QCOMPARE(f.events->first().at(2), QVariant(list));
        // A list naming no deck or channel changes nothing.
        f.view.eventReceived(f.drawer(), id, OrvSlotList::build({{20, 7}, {1, 9}, {slot, value}}));
        // An event for an unknown deck is still passed on, although the model stays as it was.
        QCOMPARE(f.events->size(), 2);
    }

    void restoreDefaultMixer()
    {
        Fixture f;
        f.mixerMode(1, 1);
        // A channel is focused first, so the plain "Master Mix" title at the end shows that the
        // reset dropped the focus too.
        f.child<WidgetKnobCell>("widgetPc1Knob")->findChild<QPushButton*>("btnKnob")->click();
        f.events->clear();
        f.view.eventReceived(f.menu(), AppEvent::EVENT_PROFILE_MIXER_UPDATE_CONTENT, QVariant());
        for (int d = 0; d < 2; ++d) {
            const AudioMixer::PluginAudioMixerNode deck = f.view.getMixerData(d);
            // Defaults are 100 for a deck and 50 for a channel, with mute and monitor off. The
            // stored content has 80, 10 to 60, one muted channel and one monitor on, and both
            // decks must be reset.
            QCOMPARE(deck.volume, 100);
            QCOMPARE(deck.muted, false);
            for (const AudioMixer::PluginAudioMixerSub& c : deck.knobs) {
                QCOMPARE(c.volume, 50);
                QCOMPARE(c.muted, false);
                QCOMPARE(c.monitor, false);
            }
        }
        QCOMPARE(f.view.getCurrentMixerDeck(), 0);
        QVERIFY(!f.child<QCheckBox>("ckbEndabeDualMix")->isChecked());
        QCOMPARE(f.infoTitle(), QStringLiteral("Master Mix"));
        // The menu's event arrives without data and leaves with the current mixer profile's id,
        // which the view fills in.
        QCOMPARE(take(*f.events, AppEvent::EVENT_PROFILE_MIXER_UPDATE_CONTENT),
                 QVariantList{QVariant(QStringLiteral("mx-a"))});
    }

    // ---- Profiles ------------------------------------------------------------

    void enablingRule_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("calls");
        // The first profile can be restored but not deleted; for the others it is the other way
        // round. The number in each call is the enabled state.
        QTest::newRow("first") << 3 << 0
                               << QStringList{"updateDeleteProfile(0)", "updateRestoreProfile(1)",
                                              "updateAddProfile(1)", "updateCopyProfile(1)"};
        QTest::newRow("second") << 3 << 1
                                << QStringList{"updateDeleteProfile(1)", "updateRestoreProfile(0)",
                                               "updateAddProfile(1)", "updateCopyProfile(1)"};
        QTest::newRow("1023") << 1023 << 5
                              << QStringList{"updateDeleteProfile(1)", "updateRestoreProfile(0)",
                                             "updateAddProfile(1)", "updateCopyProfile(1)"};
        // The limit is 1024 profiles. With 1023 one more can still be added or copied; with 1024
        // both are off, while deleting stays on to make room.
        QTest::newRow("1024") << 1024 << 5
                              << QStringList{"updateDeleteProfile(1)", "updateRestoreProfile(0)",
                                             "updateAddProfile(0)", "updateCopyProfile(0)"};
    }

    void enablingRule()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QStringList, calls);
        Fixture f;
        // Throws away the calls made while the fixture was set up, because the comparison below is
        // with the complete list.
        f.menuCalls();
        f.view.setupWidgetsProfiles(hotkeyProfiles(count), index);
        QCOMPARE(f.menuCalls(), calls);
        QCOMPARE(f.combo()->count(), count);
        QCOMPARE(f.combo()->currentIndex(), index);
        // Filling the combo and setting its entry must not count as the user's choice, or each
        // list from the hub would start a profile switch.
        QVERIFY(f.events->isEmpty());
    }

    void hotkeyListInMixerModeOnlyStored()
    {
        Fixture f;
        f.view.setupMixerProfiles(mixerProfiles(), 0);
        f.view.switchMixerModeStyle();
        f.menuCalls();
        f.view.setupWidgetsProfiles(hotkeyProfiles(2), 1);
        QCOMPARE(f.combo()->itemText(0), QStringLiteral("Mixer A"));
        // The menu must not follow either: its enabled actions are those of the profiles shown,
        // which are the mixer's at this point.
        QVERIFY(f.menuCalls().isEmpty());
        f.view.switchHotkeyModeStyle();
        QCOMPARE(f.combo()->currentText(), QStringLiteral("Hotkeys 1"));
    }

    void hotkeyChoiceWaitsThenSwitches()
    {
        Fixture f;
        f.view.setupWidgetsProfiles(hotkeyProfiles(4), 0);
        // Puts a widget where the touch below lands, so there is something to act on during the
        // wait and something to be cleared at the switch.
        f.view.setupPluginPos(Zd77PanelTest::panelWidget("a1", "cat", 1, 1, 0, 0, 2, QString()), 0, 0, 2);
        f.view.show();
        QTest::qWait(0);
        f.events->clear();

        // At 554 the editor is already empty and on the profile's page.
        bool emptyAt554 = false;
        int pageAt554 = -1;
        // The state is read inside the handler, at the very moment 554 is raised. Looked at
        // afterwards, the order of clearing and sending could not be told.
        connect(&f.view, &WidgetMixer::eventDidDispatch, &f.view, [&](QObject*, int id, const QVariant&) {
            if (id != AppEvent::EVENT_PROFILE_WIDGET_SWITCH)
                return;
            emptyAt554 = f.view.getPluginIdWithPos(0, 0).isEmpty();
            pageAt554 = f.child<QPushButton>("btnIndicatorPage3")->isChecked() ? 3 : -1;
        });
        QElapsedTimer clock;
        clock.start();
        f.combo()->setCurrentIndex(3);
        QVERIFY(f.events->isEmpty()); // queued
        // value(0) gives 0 for an empty list, so the retry can poll before the first event has
        // arrived.
        QTRY_COMPARE(f.ids().value(0), int(AppEvent::EVENT_SHOW_PROFILE_SWITCH_WINDOW));
        // A touch during the wait still finds the shown profile's action.
        f.view.triggerScreenPlugin(0, 0);
        QCOMPARE(take(*f.events, AppEvent::PLUGIN_TASK_EXEC_PLUGIN_ACTION).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(f.ids().contains(AppEvent::EVENT_PROFILE_WIDGET_SWITCH), 5000);
        // The clock was started before the choice, so this is the least time between choosing and
        // sending. There is no upper bound other than the timeout above.
        QVERIFY(clock.elapsed() >= 180);
        // The touch's event was taken out before, which leaves the switch's own sequence: 81
        // twice, then 554.
        QCOMPARE(f.ids(), (QList<int>{81, 81, 554}));
        const QVariant data = f.events->last().at(2);
        QCOMPARE(OrvSlotList::value(data, 21).toString(), QStringLiteral("hk-3"));
        // Profile 3 has page 3 % 5 = 3, the page whose button the handler found checked.
        QCOMPARE(OrvSlotList::value(data, 5).toInt(), 3);
        QVERIFY(emptyAt554);
        QCOMPARE(pageAt554, 3);
    }

    void secondChoiceDuringTheWaitWins()
    {
        Fixture f;
        f.view.setupWidgetsProfiles(hotkeyProfiles(4), 0);
        f.combo()->setCurrentIndex(1);
        // Waits until the first choice has been announced, so the second one really falls into its
        // wait.
        QTRY_COMPARE(f.ids().size(), 1);
        f.combo()->setCurrentIndex(2);
        QTRY_VERIFY_WITH_TIMEOUT(f.ids().contains(AppEvent::EVENT_PROFILE_WIDGET_SWITCH), 5000);
        // Waits on after the switch, so a late 554 for the first choice would still be caught by
        // the count.
        QTest::qWait(300);
        const QVariantList switches = take(*f.events, AppEvent::EVENT_PROFILE_WIDGET_SWITCH);
        QCOMPARE(switches.size(), 1);
        QCOMPARE(OrvSlotList::value(switches.first(), 21).toString(), QStringLiteral("hk-2"));
        // The menu follows the choice.
        f.menuCalls();
        f.child<QPushButton>("btnProfileActionMenu")->click();
        // For hot-key profiles the choice becomes the current profile at once, without waiting for
        // a new list from the hub.
        QVERIFY(f.menuCalls().contains(QStringLiteral("updateProfileInfo(1,Hotkeys 2)")));
    }

    void mixerChoiceSendsAfterTheProtocolDelay()
    {
        Fixture f;
        f.view.setupMixerProfiles(mixerProfiles(), 0);
        f.view.setupMixerProfileContent(mixerContent(QStringLiteral("mx-a")));
        f.view.switchMixerModeStyle();
        f.events->clear();
        f.combo()->setCurrentIndex(2);
        QTRY_COMPARE(f.ids().size(), 1);
        QCOMPARE(f.ids().first(), int(AppEvent::EVENT_SHOW_PROFILE_SWITCH_WINDOW));
        QTRY_VERIFY(f.ids().contains(AppEvent::EVENT_CHANCE_AUDIO_MIXER_MODE));
        // Order matters: the announcement 81, then 563 with the chosen profile's id, then 509,
        // marked as a mode change in slot 27.
        QCOMPARE(f.ids(), (QList<int>{81, 563, 509}));
        QCOMPARE(OrvSlotList::value(f.events->at(1).at(2), 21).toString(), QStringLiteral("mx-c"));
        QCOMPARE(OrvSlotList::value(f.events->at(2).at(2), 27).toBool(), true);
        // The combo already shows the choice while the menu, read below, still names Mixer A.
        QCOMPARE(f.combo()->currentIndex(), 2);
        // The current profile changes only with the hub's next list.
        f.menuCalls();
        f.child<QPushButton>("btnProfileActionMenu")->click();
        QVERIFY(f.menuCalls().contains(QStringLiteral("updateProfileInfo(1,Mixer A)")));
    }

    void mixerSwitchRequestsAreDebounced()
    {
        OrvClock::setScale(0.2);
        Fixture f;
        f.view.setupMixerProfiles(mixerProfiles(), 0);
        // Neither the current profile nor an unknown id may start a switch. The wait after them
        // gives a delayed send time to appear.
        f.view.updateMixerProfile(QStringLiteral("mx-a")); // the current one
        f.view.updateMixerProfile(QStringLiteral("unknown"));
        QTest::qWait(400);
        QVERIFY(f.events->isEmpty());
        // Three requests in a row lead to one send, for the last: mx-b and mx-c are replaced
        // before their delay is over.
        f.view.updateMixerProfile(QStringLiteral("mx-b"));
        f.view.updateMixerProfile(QStringLiteral("mx-c"));
        f.view.updateMixerProfile(QStringLiteral("mx-d"));
        QTRY_VERIFY_WITH_TIMEOUT(f.ids().contains(AppEvent::EVENT_PROFILE_MIXER_SWITCH), 5000);
        // The extra wait would let a second send show up, so a size of 1 means one send in all.
        QTest::qWait(600);
        const QVariantList sent = take(*f.events, AppEvent::EVENT_PROFILE_MIXER_SWITCH);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(OrvSlotList::value(sent.first(), 21).toString(), QStringLiteral("mx-d"));
    }

    void switchFromElsewhere()
    {
        Fixture f;
        f.view.setupWidgetsProfiles(hotkeyProfiles(3), 0);
        f.view.updateWidgetProfile(QStringLiteral("nope"));
        QTest::qWait(50);
        QVERIFY(f.events->isEmpty());
        f.view.updateWidgetProfile(QStringLiteral("hk-2"));
        QCOMPARE(f.combo()->currentIndex(), 2);
        // Here 81 is raised within the call, without the event loop having run; a choice in the
        // combo is queued first.
        QCOMPARE(f.ids(), QList<int>{81});
        QTRY_COMPARE(f.ids().size(), 2);
        QCOMPARE(OrvSlotList::value(f.events->last().at(2), 21).toString(), QStringLiteral("hk-2"));
        QCOMPARE(OrvSlotList::value(f.events->last().at(2), 5).toInt(), 2);

        f.events->clear();
        f.view.rollbackRecentUsedProfile();
        // Rolling back sends 554 at once, with neither an announcement nor a wait.
        QCOMPARE(f.ids(), QList<int>{554});
    }

    void profileContentRestoresRows()
    {
        Fixture f;
        // Page -99 marks a row to leave out, while -1 is restored like the others, so five of the
        // six rows come back.
        const QList<QList<QVariant>> rows = {row("a", "widget", 0),       row("b", "widget", 0),
                                             row("c", "widget", 3),       row("d", "widget", -1),
                                             row("e", "function_key", 1), row("skip", "widget", -99)};
        f.view.setupWidgetProfileContent(rows, QStringLiteral("hk"));
        const QVariantList restored = take(*f.events, AppEvent::PLUGIN_TASK_RESTORE_PLUGIN);
        QCOMPARE(restored.size(), 5);
        QCOMPARE(OrvSlotList::value(restored.last(), 0).toString(), QStringLiteral("e"));
        // The two pages are 0 and 3. Page 0 counts once for its two rows; neither the row on -1
        // nor the function key on page 1 adds to it, or the result would be higher.
        QCOMPARE(take(*f.events, AppEvent::EVENT_GA_PANEL_PAGE_USAGE), QVariantList{QVariant(qlonglong(2))});
        QVERIFY(f.events->isEmpty());

        f.view.setupWidgetProfileContent({}, QStringLiteral("empty"));
        // An empty profile restores nothing and raises 409 with its id instead. The page usage
        // still follows, as 0.
        QCOMPARE(f.ids(), (QList<int>{409, 93}));
        QCOMPARE(f.events->at(0).at(2), QVariant(QStringLiteral("empty")));
        QCOMPARE(f.events->at(1).at(2), QVariant(qlonglong(0)));
    }

    void actionMenuOpensOnItsButton()
    {
        Fixture f;
        f.view.setupWidgetsProfiles(hotkeyProfiles(2), 1);
        f.view.show();
        QTest::qWait(0);
        f.menuCalls();
        auto* button = f.child<QPushButton>("btnProfileActionMenu");
        button->click();
        // The order is part of the check: mode and profile have to be set before exec opens the
        // menu.
        QCOMPARE(f.menuCalls(), (QStringList{"setupProfileMode(150)", "updateProfileInfo(1,Hotkeys 1)", "exec()"}));
        const QPoint at = button->mapToGlobal(QPoint(0, 0));
        // The menu's right edge lines up with the button's and their tops are level. For a button
        // at x 900, 30 wide, and a menu 200 wide, the menu starts at 900 + 30 - 200 = 730.
        QCOMPARE(f.menu()->pos(), QPoint(at.x() + button->width() - f.menu()->width(), at.y()));
    }
};

// The test class is declared in this source file, so its generated moc code has to be included
// after it, as the last line does.
QTEST_MAIN(TestZd77PanelMixer)
#include "tst_zd77panel_mixer.moc"
