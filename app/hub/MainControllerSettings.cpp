// The hub's settings events: the panel, hardware, audio-format and general
// settings, the feedback report, the backup restore and the hot-key profile
// export and import. Each handler writes the settings store when there is
// one, applies the value to the device and updates the views.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "base/KxVantorAttr.h"
#include "device/BackgroundSetting.h"
#include "device/DeviceController.h"
#include "device/KxScreen.h"
#include "device/Screen.h"
#include "profiles/RollbackKxSettings.h"
#include "records/AppEventIds.h"
#include "records/IProfileTaskRunner.h"
#include "records/OrvSlotList.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "KxTypes.h"
#include "OrvClock.h"
#include "OrvSettingsPanes.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QDate>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

// Fills the controller's route table, so that an event id leads to a lambda that unpacks the
// event's value. The lambdas look up the settings store, the device, the views and the neighbours
// through the private data when an event arrives, and skip a part that is null. Two jobs span
// several events: a feedback send is counted when its result event comes back, and a hot-key
// profile task is started by one event and answered by another. The feedback limit rests on two
// stored values, a counter and the day of the first counted send.
constexpr const char* kHubSignature = "void MainController::eventReceived(QObject *, int, const QVariant &)";
// Compared with the stored count of successful sends: at 9 one more send may start, at 10
// sendFeedback() refuses until the stored day is past.
constexpr int kFeedbackDailyLimit = 10;
// Writes the stored day in the result handler and parses it again in sendFeedback(). Both sides
// have to use the same format: a day that does not parse counts as past, which would reset the
// counter at every send and lift the limit.
constexpr const char* kDayFormat = "yyyy-MM-dd";

// The panel takes 1 to 100; anything else would be cut to a byte on the wire
// and could turn the panel off.
int clampBrightness(int v)
{
    // A value out of range is moved to the nearer end and not refused: 0 and -5 become 1, 250
    // becomes 100.
    return qBound(1, v, 100);
}

// Brings an event's value to a JSON object, whether it arrives as an object, as a variant map or
// as JSON text in bytes or a string. Text that does not parse, or that holds an array, gives an
// empty object. Callers then find missing keys, not an error.
QJsonObject jsonOf(const QVariant& data)
{
    // The exact type is tested too, because canConvert() alone also accepts values that are merely
    // convertible, a variant map among them. Those belong to the branches below.
    if (data.canConvert<QJsonObject>() && data.typeId() == QMetaType::QJsonObject)
        return data.toJsonObject();
    if (data.typeId() == QMetaType::QVariantMap || data.typeId() == QMetaType::QVariantHash)
        return QJsonObject::fromVariantMap(data.toMap());
    const QByteArray text = data.typeId() == QMetaType::QByteArray ? data.toByteArray() : data.toString().toUtf8();
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// Registers the handlers and runs none of them. The lambdas keep this and a pointer into the
// private data, so both must stay alive for as long as the routes can be called.
void MainController::installSettingsRoutes()
{
    // Adapts a handler that needs just the event's value to the three-argument form of setRoute().
    // The sender and the id are dropped here, which fits handlers that serve one id and do not
    // care who raised it.
    auto on = [this](int id, std::function<void(const QVariant&)> f) {
        setRoute(id, RouteSender::None, [f = std::move(f)](QObject*, int, const QVariant& data) { f(data); });
    };
    // The address of the member is kept, not its present value. A handler therefore sees a store
    // that is set after the routes were installed, and has to test *store each time, since it may
    // still be null.
    CommonSettingController* const* store = &d->settings;
    // Read at each call for the same reason: the views may not exist yet, or may be gone, when an
    // event arrives.
    auto ui = [this]() -> UiController* { return d->ui.data(); };

    on(SETTING_EVENT_POWER_SAVING, [this, store](const QVariant& data) {
        const int v = data.toInt();
        if (*store)
            (*store)->setPowerSaving(v);
        // Starts as null because the caller has no particular screen to name. The pointer is not
        // read after the call.
        KxScreen* screen = nullptr;
        if (d->device)
            d->device->setPowerSaving(screen, v);
    });
    on(SETTING_EVENT_POWER_SAVING_DISABLE, [ui](const QVariant&) {
        if (UiController* u = ui())
            u->setPowerSavingDisable();
    });
    on(SETTING_EVENT_POWER_SAVING_20_MIN, [ui](const QVariant&) {
        if (UiController* u = ui())
            u->setPowerSaving20Min();
    });
    on(EVENT_SHOW_TUTORIAL, [this, ui](const QVariant&) {
        if (UiController* u = ui())
            u->showWidgetById(MainWindow::PAGE_PANEL, QVariant());
        // Runs after the panel page was asked for, so the tutorial starts with that page in front.
        // It also runs when there are no views.
        executeKxTutorial();
    });
    on(SETTING_EVENT_SCREEN_BRIGHTNESS, [this, store](const QVariant& data) {
        // Clamped once, so the store and the device get the same number and the cast to a byte
        // below cannot lose anything.
        const int v = clampBrightness(data.toInt());
        if (*store)
            (*store)->setScreenBrightness(v);
        KxScreen* screen = nullptr;
        if (d->device)
            d->device->setBrightness(screen, static_cast<unsigned char>(v));
    });
    on(SETTING_EVENT_ADD_SCREEN_BG_THEMES, [store](const QVariant& data) {
        if (*store)
            (*store)->addScreenBgThemes(data.toStringList());
    });
    // Saves the background as text, hands it to the device when that has a screen, and then gives
    // the views a picture of it at 800 x 480. The setting is saved whether or not a device is
    // there.
    on(SETTING_EVENT_SCREEN_BACKGROUND, [this, store, ui](const QVariant& data) {
        const BackgroundSetting b = data.value<BackgroundSetting>();
        if (*store)
            (*store)->setScreenBgSetting(b.toString());
        // Stays a null image if the device has a screen interface but leaves no screen in the
        // pointer below. The views are still called with it in that case.
        QImage image;
        if (d->device && d->device->hasScreenInterface()) {
            KxScreen* screen = nullptr;
            // The pointer is null before this call and is tested after it. The picture is read
            // back from the screen, after the new setting was applied, so it shows the new
            // background.
            d->device->setBackgroundSetting(screen, b);
            if (screen)
                image = screen->getBackground(QSize(800, 480));
        } else {
            // With no device screen to ask, the picture is made from the setting alone, so the
            // views can still show the chosen background.
            image = Screen::getBackground(b, QSize(800, 480));
        }
        if (UiController* u = ui())
            u->setWidgetsBg(image);
    });
    on(SETTING_EVENT_ENABLE_INTERACTIVE, [this, store](const QVariant& data) {
        if (!*store)
            return;
        (*store)->setEnableInteractive(data.toBool());
        // Takes no argument, so the new value does not reach it from here. The store is written
        // first for that reason, and without a store the LED is left as it is.
        runInteractiveLed();
    });
    on(SETTING_EVENT_SCREEN_GRID_ALPHA, [this, store, ui](const QVariant& data) {
        if (!*store)
            return;
        const int v = data.toInt();
        (*store)->setScreenGridAlpha(v);
        // The border takes transparency and auto-hide in one call, but this event carries just the
        // first. The second comes from the store, which is why the handler gives up early when
        // there is none.
        if (d->device && d->device->hasScreenInterface())
            if (UiController* u = ui())
                u->setupBorderTransparency(v, (*store)->getScreenGridAutoHide());
    });
    on(SETTING_EVENT_SCREEN_GRID_AUTO_HIDE, [store, ui](const QVariant& data) {
        // The value is a list of the auto-hide flag and then the alpha. A list that is too short
        // does not fail: value() gives an invalid variant, read as false or 0. The alpha is passed
        // to the views and not saved here.
        const QVariantList list = data.toList();
        const bool autoHide = list.value(0).toBool();
        const int alpha = list.value(1).toInt();
        if (UiController* u = ui())
            u->setupBorderTransparency(alpha, autoHide);
        if (*store)
            (*store)->setScreenGridAutoHide(autoHide);
    });
    on(SETTING_EVENT_TOUCH_EFFECT, [store, ui](const QVariant& data) {
        const bool b = data.toBool();
        if (UiController* u = ui())
            u->setTouchEffect(b);
        if (*store)
            (*store)->setTouchEffect(b);
    });

    on(SETTING_EVENT_AUDIO_FORMAT, [this, store](const QVariant& data) {
        if (!*store || !d->device || !d->device->hasKxMicInterface())
            return;
        // The type has to match exactly. value() would turn a foreign type into a default-made
        // format, and that would then be saved and sent to the device.
        if (!data.canConvert<KxSdk::AudioFormat>() || data.typeId() != qMetaTypeId<KxSdk::AudioFormat>()) {
            qCWarning(lcHub).noquote() << "[SETTING_EVENT_AUDIO_FORMAT][no audio format]";
            return;
        }
        // The text for the store is built before the device call, which gets a pointer to this
        // local copy. What is saved is therefore the requested format. Two channels of 16 bits at
        // 48000 are saved as {"channel":2,"depth":16,"sampleRate":48000}.
        KxSdk::AudioFormat f = data.value<KxSdk::AudioFormat>();
        QJsonObject o;
        o.insert(QStringLiteral("channel"), int(f.channelsPerFrame));
        o.insert(QStringLiteral("depth"), int(f.bitsPerChannel));
        o.insert(QStringLiteral("sampleRate"), qint64(f.sampleRate));
        // QJsonObject sorts its keys, which gives the order channel, depth, sampleRate.
        (*store)->setAudioSampleRate(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        d->device->setSampleRate(&f);
    });
    on(SETTING_EVENT_QUERY_AUDIO_FORMAT, [this, ui](const QVariant&) {
        if (!d->device || !d->device->hasKxMicInterface())
            return;
        // Filled in by the device through the pointer. The views are told just when the call
        // reports success, so an unfilled format is not shown.
        KxSdk::AudioFormat f;
        if (d->device->getSampleRate(&f))
            if (UiController* u = ui())
                u->setupAudioFormat(f);
    });

    on(SETTING_EVENT_LANGUAGE, [this, store](const QVariant& data) {
        const int i = data.toInt();
        // Before the settings store or the first device there is nothing to
        // write or tell.
        if (*store)
            (*store)->setLanguage(i);
        if (IProfileTaskRunner* runner = profileTasks()) {
            QJsonObject reply;
            runner->executeTask(PluginTaskCommand().setLanguageEvent(i), reply);
        }
    });
    on(SETTING_EVENT_OPEN_SETTING, [ui](const QVariant&) {
        if (UiController* u = ui())
            u->openVantorSetting();
    });
    // Passes the user's choice on to three places. The analytics sender is told together with the
    // saved value, so it is skipped when there is no store; the widget store is told in either
    // case.
    on(SETTING_EVENT_USER_GA, [this, store](const QVariant& data) {
        const bool b = data.toBool();
        if (*store) {
            (*store)->setUserGa(b);
            if (IAnalyticsSender* analytics = d->neighbours.analytics)
                analytics->setUserGa(b);
        }
        if (IWidgetStoreInstaller* widgetStore = d->neighbours.widgetStore)
            widgetStore->setGaSetting(b);
    });
    on(SETTING_EVENT_BETA_RELEASE, [store](const QVariant& data) {
        if (*store)
            (*store)->setUserBetaRelease(data.toBool());
    });
    on(SETTING_EVENT_CLOSE_WINDOW_TYPE, [this, store](const QVariant& data) {
        const int v = data.toInt();
        if (*store)
            (*store)->setCloseWindowType(v);
        // Reported even when no store could save the value. Type 0 goes out under the first name,
        // any other number under the second.
        updateGoogleAnalytics(
            GaEvent::WindwosCloseType,
            {{GaParam::Result, v == 0 ? QStringLiteral("Minizime") : QStringLiteral("Close")}});
    });
    // Puts the stored answers to earlier prompts back to their starting values, then repeats the
    // change to the views and the widget store, which are told separately. Without a settings
    // store none of these are touched.
    on(SETTING_EVENT_RESET_NOTIFICATIONS, [this, store, ui](const QVariant&) {
        if (CommonSettingController* s = *store) {
            s->setPluginDeleteTip(false);
            s->setPluginOverwriteTip(false);
            if (UiController* u = ui())
                u->updateUserParams(false, false);
            s->setSkipNotifyVersion(QStringLiteral("0"));
            s->setAutoInstallPackageNoAsk(false);
            s->setSkipAutoInstallPackageNoAsk(false);
            if (IWidgetStoreInstaller* widgetStore = d->neighbours.widgetStore) {
                widgetStore->installHintSetting(false);
                widgetStore->removeHintSetting(false);
            }
        }
        // Outside the store test, so the request is reported even if nothing could be reset.
        updateGoogleAnalytics(GaEvent::MessageNotifyReset, {});
    });
    on(EVENT_PLUGIN_DELETE_TIP, [store](const QVariant& data) {
        if (*store)
            (*store)->setPluginDeleteTip(data.toBool());
    });
    on(EVENT_PLUGIN_OVERWRITE_TIP, [store](const QVariant& data) {
        if (*store)
            (*store)->setPluginOverwriteTip(data.toBool());
    });
    on(EVENT_SIDEBAR_EXPAND, [store](const QVariant& data) {
        const QVariantList list = data.toList();
        if (*store)
            (*store)->setSidebarExpand(list.value(1).toString(), list.value(41).toBool());
    });
    on(EVENT_MULTI_LAYOUT, [store](const QVariant& data) {
        const QVariantList list = data.toList();
        if (*store)
            (*store)->setMultiLayout(list.value(1).toString(), list.value(0).toInt());
    });
    on(SETTING_EVENT_OPEN_STARTUP_APPS,
       [](const QVariant&) { OrvSettingsPanes::open(OrvSettingsPanes::StartupApplications); });

    on(SETTING_EVENT_RESTORE_BACKUP, [this](const QVariant& data) {
        const int slot = data.toInt();
        qCDebug(lcHub).noquote() << kHubSignature << "Prepare to restore" << slot;
        // rebootAp() takes no slot, so the number has to be left with the rollback object before
        // the call.
        if (RollbackKxSettings* rollback = rollbackSettings())
            rollback->setRollbackSlot(slot);
        rebootAp();
    });

    on(SETTING_EVENT_SEND_FEEDBACK, [this](const QVariant& data) { sendFeedback(data); });
    // Second half of a feedback send, reached when the outcome is known. Counting here and not in
    // sendFeedback() means that a failed send does not use up one of the day's sends.
    on(SETTING_EVENT_SEND_FEEDBACK_RESULT,
       [this, store, ui](const QVariant& data) {
           if (!data.toBool()) {
               if (UiController* u = ui())
                   u->showFeedbackSendFail();
               return;
           }
           if (UiController* u = ui())
               u->showFeedbackSendSuccess();
           CommonSettingController* s = *store;
           if (!s)
               return;
           // An empty or unreadable counter fails the conversion. It is taken as 0, so this send
           // becomes the first of the day and the stored value is repaired by the write below.
           bool ok = false;
           int n = s->getReportCounter4Feedback().toInt(&ok);
           if (!ok) {
               qCWarning(lcHub).noquote()
                   << "[SETTING_EVENT_SEND_FEEDBACK_RESULT][getReportCounter4FeedbackCounter covert fail]";
               n = 0;
           }
           // The day is written with the first counted send and left alone by later ones. Sends on
           // one day thus move the counter from 0 to 1, 2 and so on under one date, which
           // sendFeedback() compares with today.
           if (n == 0)
               s->setReportLastTime4Feedback(QDate::currentDate().toString(QLatin1String(kDayFormat)));
           s->setReportCounter4FeedbackCounter(QString::number(n + 1));
       });

    on(SETTING_EVENT_EXPORT_HOTKEY_PROFILE, [this](const QVariant& data) {
        const QJsonObject param = jsonOf(data);
        // The reply is not looked at here. The outcome of the export is handled by the route for
        // RESULT_EXPORT_HOTKEY_PROFILE below, while the usage event goes out at once, whatever the
        // outcome.
        if (IProfileTaskRunner* runner = profileTasks()) {
            QJsonObject reply;
            runner->executeTask(QJsonObject{{QStringLiteral("task"), QStringLiteral("export.hotkey.profile")},
                                            {QStringLiteral("param"), param}},
                                reply);
        }
        updateGoogleAnalytics(GaEvent::HotkeyProfileExport,
                              {{GaParam::Name, param.value(QStringLiteral("profileTitle")).toString()}});
    });
    // The presence of "success" decides, not its content. An error is read through a variant, so a
    // number is logged as text too, while a nested object would give an empty string.
    on(RESULT_EXPORT_HOTKEY_PROFILE, [](const QVariant& data) {
        const QJsonObject result = jsonOf(data);
        if (result.contains(QStringLiteral("success")))
            qCInfo(lcHub).noquote()
                << "Exported"
                << result.value(QStringLiteral("success")).toObject().value(QStringLiteral("path")).toString();
        else
            qCCritical(lcHub).noquote() << "RESULT_EXPORT_HOTKEY_PROFILE"
                                        << result.value(QStringLiteral("error")).toVariant().toString();
    });
    on(EVENT_HOTKEY_PROFILE_DOWNLOADED, [this](const QVariant& data) {
        const QJsonObject param = jsonOf(data);
        // Runs 10 ms later from the event loop, after the handler for the download has returned.
        // The parameters are captured by value because the event's own data need not live that
        // long. The timer is tied to this controller, so it does not fire after the controller is
        // gone.
        OrvClock::singleShot(10, this, [this, param] {
            const QJsonObject t{{QStringLiteral("task"), QStringLiteral("import.hotkey.profile")},
                                {QStringLiteral("param"), param}};
            QJsonObject reply;
            if (IProfileTaskRunner* runner = profileTasks())
                runner->executeTask(t, reply);
            qCDebug(lcHub).noquote() << "Given" << QJsonDocument(t).toJson(QJsonDocument::Compact)
                                     << QJsonDocument(reply).toJson(QJsonDocument::Compact);
            updateGoogleAnalytics(GaEvent::HotkeyProfileImport,
                                  {{GaParam::Name, param.value(QStringLiteral("profileTitle")).toString()}});
        });
    });
    on(RESULT_IMPORT_HOTKEY_PROFILE, [this, ui](const QVariant& data) {
        const QJsonObject result = jsonOf(data);
        // A result without "success" is a failed import: the end window is shown with false and an
        // empty object, and neither the profile list nor the downloaded file is touched.
        if (!result.contains(QStringLiteral("success"))) {
            qCCritical(lcHub).noquote() << "RESULT_IMPORT_HOTKEY_PROFILE"
                                        << result.value(QStringLiteral("error")).toVariant().toString();
            if (UiController* u = ui())
                u->showProfileImportEndWindow(false, QJsonObject());
            return;
        }
        const QJsonObject success = result.value(QStringLiteral("success")).toObject();
        const QString path = success.value(QStringLiteral("path")).toString();
        qCInfo(lcHub).noquote() << "Imported" << path;
        // The profile list is refreshed before the end window opens, so the window's profile id
        // refers to something the views were already told about. The imported file is handed over
        // for removal in between, now that the import has succeeded.
        updateKxDeviceWidgetsProfiles();
        if (IWidgetStoreInstaller* widgetStore = d->neighbours.widgetStore)
            widgetStore->doHotkeyProfileFileRemove(path);
        if (UiController* u = ui())
            u->showProfileImportEndWindow(true, QJsonObject{{QStringLiteral("type"), QStringLiteral("hotkey")},
                                                            {QStringLiteral("profileId"),
                                                             success.value(QStringLiteral("profileId")).toString()}});
    });
}

// First half of a feedback send. It gathers the system files, applies the daily limit, checks the
// network, then fills the record and hands it to the agent. The counter is raised later, by the
// result event.
void MainController::sendFeedback(const QVariant& data)
{
    ISystemInfoCollection* collector = d->neighbours.systemInfo;
    if (collector) {
        collector->copyUsbFileToDestFolder();
        collector->collectLatestAppLog(1);
        collector->collectProfiles();
        collector->collectCommonSetting();
    }
    // Without the store the day's sends cannot be counted, so nothing is sent.
    CommonSettingController* s = d->settings;
    if (!s) {
        qCCritical(lcHub).noquote() << "[SETTING_EVENT_SEND_FEEDBACK][No CommonSettingController]";
        return;
    }
    const QDate today = QDate::currentDate();
    const QDate first = QDate::fromString(s->getReportLastTime4Feedback(), QLatin1String(kDayFormat));
    // Starts at 1 so that an unreadable day takes the same path as yesterday. With a stored
    // 2024-05-01 and today 2024-05-03 it becomes 2 and the counter is reset; on the same day it is
    // 0 and the counter stands.
    qint64 days = 1;
    if (first.isValid())
        days = first.daysTo(today);
    else
        // An unreadable day counts as a past one, so the limit cannot stick.
        qCCritical(lcHub).noquote() << "[SETTING_EVENT_SEND_FEEDBACK][Load REPORT_LAST_TIME fail]";
    if (days >= 1)
        s->setReportCounter4FeedbackCounter(QStringLiteral("0"));
    // Read after the reset above, so on a new day this is the fresh 0. An unreadable counter is
    // also taken as 0 and lets the send through.
    bool ok = false;
    int n = s->getReportCounter4Feedback().toInt(&ok);
    if (!ok) {
        qCWarning(lcHub).noquote() << "[SETTING_EVENT_SEND_FEEDBACK][getReportCounter4FeedbackCounter covert fail]";
        n = 0;
    }
    // Both parts are needed: the day test lets a send on a later day pass even if the counter
    // could not be reset.
    if (n >= kFeedbackDailyLimit && days < 1) {
        if (d->ui)
            d->ui->showFeedbackLimitReached();
        return;
    }
    IFeedbackAgent* agent = d->neighbours.feedback;
    // A missing agent is shown to the user in the same way as a lost network.
    if (!agent || !agent->isNetworkOnline()) {
        if (d->ui)
            d->ui->showFeedbackNoResponse();
        return;
    }
    if (d->ui)
        d->ui->disableFeedbackConfirmButton();
    const QJsonObject form = jsonOf(data);
    if (form.isEmpty()) {
        qCCritical(lcHub).noquote() << "[SETTING_EVENT_SEND_FEEDBACK][No feedback data]";
        return;
    }
    QMap<QString, QString> record;
    // Read through a variant, because toString() on a JSON number gives an empty string: an
    // issueType of 3 is recorded as "3". A key missing from the form is recorded as empty text.
    for (const char* key : {"email", "reporterName", "productName", "suggestion", "issueType"})
        record.insert(QLatin1String(key), form.value(QLatin1String(key)).toVariant().toString());
    record.insert(QStringLiteral("deviceName"), d->device ? d->device->getCurrentDeviceNameGa() : QString());
    record.insert(QStringLiteral("serialNumber"), d->serialNumber);
    const KxVantorAttr* attr = KxVantorAttr::getInstance();
    record.insert(QStringLiteral("appName"), attr->appName);
    record.insert(QStringLiteral("appVersion"), attr->version);
    // The firmware and driver versions read when the device connected.
    record.insert(QStringLiteral("firmwareVersion"), attr->extraText1);
    record.insert(QStringLiteral("driverVersion"), attr->extraText2);
    record.insert(QStringLiteral("appLanguage"), attr->appLanguageString());
    // The collector is optional. Without it these five keys are absent from the record, not empty.
    if (collector) {
        record.insert(QStringLiteral("os"), collector->getOS());
        record.insert(QStringLiteral("modelId"), collector->getModelId());
        record.insert(QStringLiteral("cpu"), collector->getCpuInfo());
        record.insert(QStringLiteral("memory"), collector->getMemoryInfo());
        record.insert(QStringLiteral("gpu"), collector->getGpuInfo());
    }
    // Set before sendData(), which is given just the flag and the folder and not the record. A
    // form without "systemInfo" counts as false.
    agent->setFeedbackRecord(record);
    agent->sendData(form.value(QStringLiteral("systemInfo")).toBool(),
                    collector ? collector->getDestinationFolder() : QString());
    updateGoogleAnalytics(
        GaEvent::ProblemType,
        {{GaParam::Result, form.value(QStringLiteral("problemType")).toVariant().toString()}});
}
