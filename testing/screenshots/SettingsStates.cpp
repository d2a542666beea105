// The settings dialog's states: the program's own dialog, opened from the
// drawer's Settings button, on each of its ten pages after a ZD77 connection
// and on the eight a ZD44 offers (pages whose maker is not registered yet
// render empty), the
// General page with the update badge and scrolled to its end, the setup guide with two entries
// watched, the linked-accounts page with accounts listed, and the ZD77
// hardware page on each of its sections in the states the user picks there
// (every state restores the page's defaults when its picture is taken and
// puts back the lights it found), the interactive-light page with each light
// focused in a mode and with the switch off (the lights put back the same
// way), the output page with the controller's formats and the stored
// sources, and the ZD44 hardware page on its knob section and on its
// touch-screen section with a picture background.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "hub/MainController.h"
#include "records/AppEventIds.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/WidgetVantorSettingInteractive.h"
#include "ui/settings/WidgetZd77SettingHardware.h"
#include "settings/CommonSettingController.h"
#include "ui/shell/WidgetDrawer.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantHash>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QMovie>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>

#include <functional>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

const char* const kSideButtons[] = {"btnGeneral",  "btnOutput",      "btnOBS",      "btnSLOBS", "btnMember",
                                    "btnHardware", "btnInteractive", "btnProfiles", "btnGuide", "btnFeedback"};
const char* const kPageNames[] = {"general",  "output",      "obs",    "streamlabs", "link-applications",
                                  "lighting", "interactive", "backup", "guide",      "feedback"};

DialogVantorSettingCtrl* programDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<DialogVantorSettingCtrl*>(w))
            return dialog;
    return nullptr;
}

// Opens the program's dialog with the drawer's Settings button and switches
// to `page` with a click on its side entry (a page without an entry on this
// model is switched to as the program does, by number).
QWidget* settingsPage(Context& ctx, int page)
{
    auto* drawer = ctx.window()->findChild<WidgetDrawer*>();
    auto* settings = drawer ? drawer->findChild<QPushButton*>(QStringLiteral("btnSettings")) : nullptr;
    if (!settings || !settings->isVisible()) {
        ctx.fail(QStringLiteral("the drawer shows no Settings button"));
        return nullptr;
    }
    QTest::mouseClick(settings, Qt::LeftButton);
    DialogVantorSettingCtrl* dialog = programDialog();
    if (!dialog || !Context::waitFor([dialog] { return dialog->isVisible(); })) {
        ctx.fail(QStringLiteral("the Settings button opened no settings dialog"));
        return nullptr;
    }
    auto* entry = dialog->findChild<QPushButton*>(QLatin1String(kSideButtons[page]));
    if (entry && entry->isVisible())
        QTest::mouseClick(entry, Qt::LeftButton);
    else
        dialog->switchSettingPage(page);
    ctx.atEnd([dialog] {
        dialog->switchSettingPage(DialogVantorSettingCtrl::PageGeneral);
        dialog->close();
    });
    return dialog;
}

QList<AccountInfo> linkedAccounts()
{
    const struct
    {
        const char* id;
        AccountInfo::TYPE type;
        const char* name;
        const char* email;
        bool login;
    } rows[] = {
        {"yt-1", AccountInfo::GOOGLE, "Corvalen Live", "live@example.com", false},
        {"tw-1", AccountInfo::TWITCH, "corvalen_tv", "tv@example.com", false},
        {"fb-1", AccountInfo::FACEBOOK, "Alex Member", "alex@example.com", true},
        {"sp-1", AccountInfo::SPOTIFY, "alex.music", "music@example.com", false},
    };
    QList<AccountInfo> accounts;
    for (const auto& row : rows) {
        AccountInfo a;
        a.id = QLatin1String(row.id);
        a.type = row.type;
        a.username = QLatin1String(row.name);
        a.email = QLatin1String(row.email);
        a.loginAccount = row.login;
        accounts << a;
    }
    return accounts;
}

void clickPart(QWidget& root, const char* name)
{
    auto* button = namedChild<QAbstractButton>(&root, name);
    if (!button)
        return;
    // A radio button takes a click on its indicator.
    const QPoint at = qobject_cast<QRadioButton*>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Clicks the button through its own click() (restore buttons may sit on a
// section that is not shown).
void pressPart(QWidget& root, const char* name)
{
    if (auto* button = namedChild<QAbstractButton>(&root, name))
        button->click();
}

void choose(QWidget& root, const char* combo, int index)
{
    if (auto* box = namedChild<QComboBox>(&root, combo))
        box->setCurrentIndex(index);
}

// The light pages' preview strip (imgArua) plays the breathe, blink and
// rainbow movies, which rise from a dark frame to full colour. A strip that
// plays is held on its movie's brightest frame for the picture, where the
// chosen colour shows: the movie plays on until it shows that frame, is
// paused there, and plays on again afterwards.
QWidget* previewsAtBrightest(Context& ctx, QWidget* dialog)
{
    if (!dialog)
        return nullptr;
    for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("imgArua"))) {
        QMovie* movie = label->movie();
        if (!movie || movie->state() != QMovie::Running || !label->isVisible())
            continue;
        // The frames as the movie shows them, read on their own.
        QImageReader reader(movie->fileName());
        int brightest = -1;
        qint64 most = -1;
        QImage image;
        for (int frame = 0; reader.read(&image); ++frame) {
            image = image.convertToFormat(QImage::Format_RGB32);
            qint64 light = 0;
            for (int y = 0; y < image.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    light += qRed(row[x]) + qGreen(row[x]) + qBlue(row[x]);
            }
            if (light > most) {
                most = light;
                brightest = frame;
            }
        }
        if (brightest < 0) {
            ctx.fail(QStringLiteral("the light preview %1 has no frame").arg(movie->fileName()));
            return nullptr;
        }
        QPointer<QMovie> held(movie);
        const auto hold = QObject::connect(movie, &QMovie::frameChanged, movie, [held, brightest](int frame) {
            if (held && frame == brightest)
                held->setPaused(true);
        });
        if (movie->currentFrameNumber() == brightest)
            movie->setPaused(true);
        ctx.atEnd([held, hold] {
            QObject::disconnect(hold);
            if (held)
                held->setPaused(false);
        });
        if (!Context::waitFor(
                [held, brightest] {
                    return held && held->state() == QMovie::Paused && held->currentFrameNumber() == brightest;
                },
                15000)) {
            ctx.fail(QStringLiteral("the light preview %1 never showed its frame %2")
                         .arg(movie->fileName())
                         .arg(brightest));
            return nullptr;
        }
    }
    return dialog;
}

// Puts back, when the state ends, the ZD77's lights as the program holds them
// now: the function keys', the knobs', the aura's, the two interactive lights,
// the interactive switch and which light comes first. The restore buttons a
// state presses set the pages' defaults, which are not what a fresh settings
// file holds; after them each light goes back through the event its settings
// page raises for a user's change, so that the store, the controller and the
// knob rings of the program's other pages show it again, and the dialog's
// pages are filled with it as the program fills them. Called once the dialog
// is open, before the state changes a light or adds its own end steps (the
// end steps run in the reverse order).
void keepLights(Context& ctx, DialogVantorSettingCtrl* dialog)
{
    const QVariantHash found = ctx.app().getVantorSettingData().toHash();
    QPointer<DialogVantorSettingCtrl> held(dialog);
    ctx.atEnd([&ctx, held, found] {
        auto* hardware = held ? held->findChild<WidgetZd77SettingHardware*>() : nullptr;
        auto* interactive = held ? held->findChild<WidgetVantorSettingInteractive*>() : nullptr;
        if (!hardware || !interactive) {
            ctx.fail(QStringLiteral("the lights cannot be put back: the dialog has no ZD77 light pages"));
            return;
        }
        const auto group = [&found](const char* name) { return found.value(QLatin1String(name)).toHash(); };
        const QVariantHash fnKey = group("FnKey");
        const QVariantHash knob = group("Knob");
        const QVariantHash aura = group("Aura");
        const QVariantHash lights = group("Interactive");
        // A stored light record, or a colour of a light (its node numbered).
        const auto record = [](LedSetting::LED_SECTION section, const QVariant& text) {
            LedSetting led(section);
            led.fromString(text.toString());
            return QVariant::fromValue(led);
        };
        const auto colour = [](LedSetting::LED_SECTION section, int node, const QVariant& name) {
            LedSetting led(section);
            led.setColor(QColor(name.toString()));
            led.setNodeIndex(node);
            return QVariant::fromValue(led);
        };
        const struct
        {
            QObject* page;
            int event;
            QVariant data;
        } changes[] = {
            // The other keys' colours before the first key's light, whose
            // mode the dealer applies to all four.
            {hardware, SETTING_EVENT_LED_CHANGED,
             colour(LedSetting::SECTION_FN_KEY, 1, fnKey.value(QStringLiteral("fnKeyRTColor")))},
            {hardware, SETTING_EVENT_LED_CHANGED,
             colour(LedSetting::SECTION_FN_KEY, 2, fnKey.value(QStringLiteral("fnKeyLBColor")))},
            {hardware, SETTING_EVENT_LED_CHANGED,
             colour(LedSetting::SECTION_FN_KEY, 3, fnKey.value(QStringLiteral("fnKeyRBColor")))},
            {hardware, SETTING_EVENT_LED_CHANGED,
             record(LedSetting::SECTION_FN_KEY, fnKey.value(QStringLiteral("fnKeyLTString")))},
            {hardware, SETTING_EVENT_LED_CHANGED,
             colour(LedSetting::SECTION_KNOB, 1, knob.value(QStringLiteral("audienceColor")))},
            {hardware, SETTING_EVENT_LED_CHANGED,
             record(LedSetting::SECTION_KNOB, knob.value(QStringLiteral("knobMasterString")))},
            {hardware, SETTING_EVENT_LED_CHANGED,
             record(LedSetting::SECTION_AROUND, aura.value(QStringLiteral("auraString")))},
            {interactive, SETTING_EVENT_INTERACTIVE_LED,
             QVariantList{0, record(LedSetting::SECTION_AROUND, lights.value(QStringLiteral("recordLedString")))}},
            {interactive, SETTING_EVENT_INTERACTIVE_LED,
             QVariantList{1, record(LedSetting::SECTION_AROUND, lights.value(QStringLiteral("streamLedString")))}},
            {interactive, SETTING_EVENT_INTERACTIVE_ORDER,
             lights.value(QStringLiteral("isStreamFirst")).toBool() ? 1 : 0},
            {interactive, SETTING_EVENT_ENABLE_INTERACTIVE, lights.value(QStringLiteral("enableInteractive")).toBool()},
        };
        for (const auto& change : changes)
            held->eventReceived(change.page, change.event, change.data);
        held->initFnKeyData(fnKey);
        held->initZd77KnobData(knob);
        held->initAuraData(aura);
        held->initInteractiveData(lights);
    });
}

// Opens the hardware page (page 5) of the program's dialog and drives it with
// `drive`; the page's four restore buttons bring the defaults back afterwards,
// then the lights the state found go back.
QWidget* hardwareState(Context& ctx, const std::function<void(WidgetZd77SettingHardware&)>& drive)
{
    QWidget* dialog = settingsPage(ctx, DialogVantorSettingCtrl::PageHardware);
    auto* page = dialog ? dialog->findChild<WidgetZd77SettingHardware*>() : nullptr;
    if (!page || !page->isVisible()) {
        ctx.fail(QStringLiteral("the dialog shows no ZD77 hardware page"));
        return nullptr;
    }
    keepLights(ctx, programDialog());
    drive(*page);
    QPointer<WidgetZd77SettingHardware> held(page);
    ctx.atEnd([held] {
        if (!held)
            return;
        for (const char* restore : {"btnPanelRestore", "btnFnKeyRestore", "btnKnobRestore", "btnAuraRestore"})
            pressPart(*held, restore);
        pressPart(*held, "btnPanel");
    });
    return previewsAtBrightest(ctx, dialog);
}

// Opens the interactive-light page (page 6) of the program's dialog and drives
// it with `drive`; the switch goes back on and both lights are restored
// afterwards, then the lights the state found go back.
QWidget* interactiveState(Context& ctx, const std::function<void(WidgetVantorSettingInteractive&)>& drive)
{
    QWidget* dialog = settingsPage(ctx, DialogVantorSettingCtrl::PageInteractive);
    auto* page = dialog ? dialog->findChild<WidgetVantorSettingInteractive*>() : nullptr;
    if (!page || !page->isVisible()) {
        ctx.fail(QStringLiteral("the dialog shows no interactive-light page"));
        return nullptr;
    }
    keepLights(ctx, programDialog());
    drive(*page);
    QPointer<WidgetVantorSettingInteractive> held(page);
    ctx.atEnd([held] {
        if (!held)
            return;
        auto* on = namedChild<QCheckBox>(held, "ckbInteractive");
        if (on && !on->isChecked())
            on->click();
        for (const char* restore : {"btnRecordRestore", "btnStreamRestore"})
            pressPart(*held, restore);
        if (auto* scroll = namedChild<QScrollArea>(held, "scrollArea"))
            scroll->ensureVisible(0, 0);
    });
    return previewsAtBrightest(ctx, dialog);
}

} // namespace

void registerSettingsStates(UiStateCatalogue& catalogue)
{
    const QString key = UiStateCatalogue::dialogKey(UiPopupFactory::SettingsDialog);
    for (int page = 0; page < 10; ++page) {
        const QString name = QStringLiteral("%1-%2").arg(page).arg(QLatin1String(kPageNames[page]));
        catalogue.add(key, QStringLiteral("zd77-") + name, Model::Zd77,
                      [page](Context& ctx) { return previewsAtBrightest(ctx, settingsPage(ctx, page)); });
        // A ZD44 has no audio output or interactive-light page: the dialog
        // hides their side entries, so no user reaches them.
        if (page == DialogVantorSettingCtrl::PageOutput || page == DialogVantorSettingCtrl::PageInteractive)
            continue;
        catalogue.add(key, QStringLiteral("zd44-") + name, Model::Zd44,
                      [page](Context& ctx) { return settingsPage(ctx, page); });
    }
    catalogue.add(key, QStringLiteral("zd77-general-update-badge"), Model::Zd77, [](Context& ctx) -> QWidget* {
        ctx.ui()->showUpgradeTip(true);
        UiController* ui = ctx.ui();
        ctx.atEnd([ui] { ui->showUpgradeTip(false); });
        return settingsPage(ctx, DialogVantorSettingCtrl::PageGeneral);
    });
    // The General page scrolled to its end: the close-button choice and the
    // row that brings back the notices the user switched off.
    catalogue.add(key, QStringLiteral("zd77-0-general-scrolled-down"), Model::Zd77, [](Context& ctx) -> QWidget* {
        QWidget* dialog = settingsPage(ctx, DialogVantorSettingCtrl::PageGeneral);
        auto* general = dialog ? dialog->findChild<QWidget*>(QStringLiteral("WidgetVantorSettingGeneral")) : nullptr;
        auto* scroll = general ? general->findChild<QScrollArea*>(QStringLiteral("scrollArea")) : nullptr;
        auto* reset = general ? general->findChild<QWidget*>(QStringLiteral("widgetResetNotify")) : nullptr;
        if (!scroll || !reset) {
            ctx.fail(QStringLiteral("the General page has no notice row in a scroll area"));
            return nullptr;
        }
        scroll->ensureWidgetVisible(reset);
        QPointer<QScrollArea> held(scroll);
        ctx.atEnd([held] {
            if (held)
                held->ensureVisible(0, 0);
        });
        return dialog;
    });
    catalogue.add(key, QStringLiteral("zd77-guide-two-watched"), Model::Zd77, [](Context& ctx) -> QWidget* {
        QList<bool> watched(13, false);
        watched[0] = true;
        watched[3] = true;
        ctx.ui()->updateGuideWatched(watched);
        UiController* ui = ctx.ui();
        ctx.atEnd([ui] { ui->updateGuideWatched(QList<bool>(13, false)); });
        return settingsPage(ctx, DialogVantorSettingCtrl::PageGuide);
    });
    // The linked-accounts page with a row of each platform, the Facebook
    // login account among them, and the Spotify row's warning on.
    catalogue.add(key, QStringLiteral("zd77-4-link-applications-accounts"), Model::Zd77, [](Context& ctx) -> QWidget* {
        UiController* ui = ctx.ui();
        ui->updateMembershipSettingAccountList(linkedAccounts(), QStringLiteral("Facebook"));
        QWidget* dialog = settingsPage(ctx, DialogVantorSettingCtrl::PageMember);
        // Back to no one logged in: no accounts and, as on a dialog no login
        // has reached, no provider icon on the General page (a login type
        // only ever sets one).
        ctx.atEnd([ui, shown = QPointer<QWidget>(dialog)] {
            ui->updateSpotifyWarning(false);
            ui->updateMembershipSettingAccountList({}, QString());
            if (auto* icon = shown ? shown->findChild<QLabel*>(QStringLiteral("lblProfileIcon")) : nullptr)
                icon->clear();
        });
        // Opening the dialog shows the Spotify service's own state; the
        // warning comes after it.
        ui->updateSpotifyWarning(true);
        return dialog;
    });
    // The ZD44 hardware page on its two sections, chosen on the device picture.
    for (const char* section : {"touch-screen", "knob"}) {
        const bool knob = QLatin1String(section) == QLatin1String("knob");
        catalogue.add(key, QStringLiteral("zd44-hardware-%1-section").arg(QLatin1String(section)), Model::Zd44,
                      [knob](Context& ctx) -> QWidget* {
                          QWidget* dialog = settingsPage(ctx, DialogVantorSettingCtrl::PageHardware);
                          auto* page = dialog ? dialog->findChild<QWidget*>(QStringLiteral("WidgetZd44SettingHardware"))
                                              : nullptr;
                          if (!page || !page->isVisible()) {
                              ctx.fail(QStringLiteral("the dialog shows no ZD44 hardware page"));
                              return nullptr;
                          }
                          if (knob) {
                              clickPart(*page, "btnKnob");
                          } else {
                              // Back from the knob strip to the touch screen,
                              // whose background the user turns to a picture.
                              clickPart(*page, "btnKnob");
                              clickPart(*page, "btnPanel");
                              choose(*page, "cbPanelBgMode", 0);
                              clickPart(*page, "btnBg_02");
                              // Scrolled down to the display mode under the
                              // picture slots.
                              auto* scroll = namedChild<QScrollArea>(page, "scrollAreaPanel");
                              auto* display = namedChild<QWidget>(page, "cbDisplayMode");
                              if (scroll && display)
                                  scroll->ensureWidgetVisible(display);
                          }
                          QPointer<QWidget> held(page);
                          ctx.atEnd([held, knob] {
                              if (!held)
                                  return;
                              if (!knob)
                                  clickPart(*held, "btnPanelRestore");
                              clickPart(*held, "btnPanel");
                          });
                          return dialog;
                      });
    }
    // The ZD77 hardware page.
    const struct
    {
        const char* name;
        std::function<void(WidgetZd77SettingHardware&)> drive;
    } hardware[] = {
        {"panel-colour", [](WidgetZd77SettingHardware& p) { clickPart(p, "btnColor_06"); }},
        {"panel-picture",
         [](WidgetZd77SettingHardware& p) {
             choose(p, "cbPanelBgMode", 0);
             clickPart(p, "btnBg_02");
         }},
        {"fnkey-off",
         [](WidgetZd77SettingHardware& p) {
             p.setStackPage(WidgetZd77SettingHardware::PAGE_FN_KEY);
             choose(p, "cbFnKeyMode", 0);
         }},
        // From "off" to the key images' colours, chosen in the section the
        // user opened with a click on the keys.
        {"fnkey-image-colour",
         [](WidgetZd77SettingHardware& p) {
             clickPart(p, "btnFnKeyImageMode");
             choose(p, "cbFnKeyMode", 0);
             choose(p, "cbFnKeyMode", 2);
         }},
        {"fnkey-constant-key",
         [](WidgetZd77SettingHardware& p) {
             choose(p, "cbFnKeyMode", 1);
             clickPart(p, "btnFnkeyColorModeRB");
             clickPart(p, "btnFnKeyColor_03");
             clickPart(p, "btnFnKeyColorModeLT");
             clickPart(p, "btnFnKeyColor_09");
             clickPart(p, "btnFnkeyColorModeRB");
         }},
        {"knob-peak-on",
         [](WidgetZd77SettingHardware& p) {
             clickPart(p, "btnKnob");
             clickPart(p, "rbPeakOn");
         }},
        {"knob-peak-off",
         [](WidgetZd77SettingHardware& p) {
             clickPart(p, "btnKnob");
             clickPart(p, "rbPeakOff");
             clickPart(p, "btnKnobAudienceColor_05");
             clickPart(p, "btnKnobMasterColor_08");
         }},
        {"aura-constant",
         [](WidgetZd77SettingHardware& p) {
             clickPart(p, "btnAura");
             choose(p, "cbAuraMode", 1);
             clickPart(p, "btnAuraColor_02");
         }},
        {"aura-breathe",
         [](WidgetZd77SettingHardware& p) {
             clickPart(p, "btnAura");
             choose(p, "cbAuraMode", 2);
             clickPart(p, "btnAuraColor_09");
         }},
        {"aura-wave",
         [](WidgetZd77SettingHardware& p) {
             clickPart(p, "btnAura");
             choose(p, "cbAuraMode", 6);
         }},
    };
    for (const auto& state : hardware) {
        const auto drive = state.drive;
        catalogue.add(key, QStringLiteral("zd77-5-lighting-") + QLatin1String(state.name), Model::Zd77,
                      [drive](Context& ctx) { return hardwareState(ctx, drive); });
    }
    // The interactive-light page.
    const struct
    {
        const char* name;
        std::function<void(WidgetVantorSettingInteractive&)> drive;
    } interactive[] = {
        {"stream-breathe",
         [](WidgetVantorSettingInteractive& p) {
             choose(p, "cbStreamMode", 2);
             clickPart(p, "btnStreamColor_06");
         }},
        {"record-rainbow-breathe",
         [](WidgetVantorSettingInteractive& p) {
             choose(p, "cbRecordMode", 3);
             auto* scroll = namedChild<QScrollArea>(&p, "scrollArea");
             auto* light = namedChild<QWidget>(&p, "widgetRecordLight");
             if (scroll && light)
                 scroll->ensureWidgetVisible(light);
         }},
        {"switch-off",
         [](WidgetVantorSettingInteractive& p) {
             if (auto* on = namedChild<QCheckBox>(&p, "ckbInteractive"))
                 QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(10, on->height() / 2));
         }},
    };
    for (const auto& state : interactive) {
        const auto drive = state.drive;
        catalogue.add(key, QStringLiteral("zd77-6-interactive-") + QLatin1String(state.name), Model::Zd77,
                      [drive](Context& ctx) { return interactiveState(ctx, drive); });
    }
    // The output page as a connection fills it: the formats the controller's
    // USB audio offers (24-bit at 44.1, 48 and 96 kHz), the stored format and
    // the stored line-out and microphone sources.
    catalogue.add(key, QStringLiteral("zd77-1-output-formats"), Model::Zd77, [](Context& ctx) -> QWidget* {
        UiController* ui = ctx.ui();
        QList<KxSdk::AudioFormat> formats;
        for (quint32 rate : {44100u, 48000u, 96000u}) {
            KxSdk::AudioFormat f;
            f.sampleRate = rate;
            f.bitsPerChannel = 24;
            f.channelsPerFrame = 2;
            formats << f;
        }
        CommonSettingController* store = CommonSettingController::getInstance();
        ui->setupLineOutSource(static_cast<Zd77KnobButton::MIXER>(store->getLineoutSource()));
        ui->setupMicSource(static_cast<AudioMixer::MicSource>(store->getMicSource()));
        ui->setupAudioFormatList(formats);
        ui->setupAudioFormat(formats.at(2));
        return settingsPage(ctx, DialogVantorSettingCtrl::PageOutput);
    });
}
