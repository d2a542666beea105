#pragma once
// The ZD77 panel editor inside the application object for tests over the
// real device layer: the application started with the real editor as page
// 202 (every other page a recording one), and a ZD77 on the virtual bus with
// the firmware this application was built for, opened as the program opens it.

#include "../../../hub/tests/HubTestSupport.h"

#include "device/DeviceController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd77panel/Zd77PanelPages.h"

#include <QtTest/QTest>

#include <functional>

namespace Zd77PanelHub {

// A multi-action step controller, when given, is handed over as the program does.
inline void startWithEditor(MainController& app, HubTest::RecordingAnalytics& analytics, UiRecordingPopups& popups,
                            IMultiActionSteps* multiAction = nullptr,
                            std::function<void(MainWindow&)> morePages = nullptr)
{
    HubNeighbours n;
    n.analytics = &analytics;
    n.multiAction = multiAction;
    app.setNeighbours(n);
    app.setMainWindowSetup([morePages](MainWindow& w) {
        UiRecording::registerAll(w);
        Zd77PanelPages::registerPages(w);
        if (morePages)
            morePages(w);
    });
    app.setUiSetup([&popups](UiController& ui) { popups.install(ui.popupFactory()); });
    app.init();
    app.eventReceived(&app, EVENT_INIT_COMMON_SETTING, 0);
    app.eventReceived(&app, EVENT_INIT_MAIN_UI, 0);
    ZdSim::Bus::instance().reset();
    app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
}

// A ZD77 whose firmware answer names this application's targets, so that the
// connection goes on past the upgrade decision.
inline ZdSim::ControllerPtr plugZd77(const QString& serial)
{
    ZdSim::ControllerPtr c = ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, serial, QStringLiteral("ZD77"));
    QByteArray v = c->versionAnswer();
    const int parts[4][4] = {{24, 1, 11, 13}, {24, 3, 8, 10}, {22, 5, 12, 16}, {1, 5, 10, 54}};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 4; ++i)
            v[2 + 4 * p + i] = char(parts[p][i]);
    v[19] = char(165);
    v[20] = char(0x57);
    c->setVersionAnswer(v);
    return c;
}

// Opens the controller once the device manager lists it; false when it does
// not within 5 s.
inline bool openWhenListed(MainController& app, const QString& serial)
{
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, serial);
    QMap<QString, QString> list;
    if (!QTest::qWaitFor(
            [&] { return KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id); }, 5000))
        return false;
    app.openDeviceByThread(id);
    return true;
}

} // namespace Zd77PanelHub
