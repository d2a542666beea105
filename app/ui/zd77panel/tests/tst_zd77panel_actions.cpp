// Actions the hub places, through the application object with the real
// profile service and plug-in system, the real editor as page 202 and a ZD77
// on the virtual bus: a created action shows on the editor and in the next
// frame on the wire; touches, key presses and swipes sent as input reports run
// it, open and leave key groups and turn the page.

#include "Zd77PanelHubSupport.h"

#include "plugins/KxVantorPluginSystem.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/profileservices/PluginInfo.h"
#include "records/AppEventIds.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/zd77panel/WidgetMixer.h"

#include "KXPlugin.h"
#include "constants/OrvPluginCategories.h"
#include "ZdSimInput.h"
#include "ZdSimPanel.h"

#include <QtCore/QLoggingCategory>
#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("PANELACT0077");
const QString kAction = OrvPluginCategories::kSystemDelay;
const QString kGroup = OrvPluginCategories::kSystemGroup;
const QString kGroupBack = OrvPluginCategories::kSystemGroupBack;

// An action whose panel widget is a plain coloured face; counts its triggers
// by instance id.
class FaceAction : public KXPlugin
{
public:
    FaceAction()
    {
        m_face->resize(g_nextSize);
        m_face->setStyleSheet(QStringLiteral("background-color:%1;").arg(g_nextColour.name()));
    }
    ~FaceAction() override
    {
        delete m_face;
        delete m_view;
    }
    bool init(const QString& id, const QJsonObject&) override
    {
        m_id = id;
        return true;
    }
    void eventReceived(const QJsonObject& event, QJsonObject&) override { dispatchEventType(event); }
    QWidget* pluginWidget() override { return m_face; }
    QWidget* propertyWidget() override { return m_view; }
    QString actionTitle() const override { return QStringLiteral("face"); }
    QString actionIconFilePath() const override { return QString(); }
    int onAppTriggeredEvent(const QJsonObject&) override
    {
        g_triggered << m_id;
        return 0;
    }

    static inline QStringList g_triggered;
    static inline QSize g_nextSize{150, 108};
    static inline QColor g_nextColour{Qt::red};

private:
    QLabel* m_face = new QLabel;
    QWidget* m_view = new QWidget;
};

QVariantList createList(const QString& category, const QString& slot, int page, int x, int y, int w = 1,
                        const QString& groupId = QString())
{
    QVariantList l(100);
    l[1] = category;
    l[2] = QStringLiteral("Sys - Face");
    l[3] = slot;
    l[4] = QStringLiteral("hotkey");
    l[5] = page;
    l[6] = x;
    l[7] = y;
    l[8] = w;
    l[9] = 1;
    l[10] = 0;
    l[11] = groupId;
    return l;
}

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

class TestZd77PanelActions : public QObject
{
    Q_OBJECT

public:
    explicit TestZd77PanelActions(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void init();
    void createdActionShowsOnEditorAndWire();
    void touchesRunTheActionOnEitherCell();
    void functionKeyRunsOneAction();
    void groupOpensAndClosesFromThePanel();
    void swipeTurnsThePage();
    void keyLightsFollowTheirFaces();
    void actionMadeByMouseIsStoredAndDeleted();

private:
    QString create(const QVariantList& list, const QSize& size, const QColor& colour)
    {
        FaceAction::g_nextSize = size;
        FaceAction::g_nextColour = colour;
        m_app.eventReceived(&m_app, PLUGIN_TASK_CREATE_PLUGIN, list);
        return m_app.rememberedPluginId();
    }
    // The screen as the panel last received it.
    QImage lastFrame() const
    {
        const QList<ZdSim::ReceivedFrame> frames = m_receiver->frames();
        return frames.isEmpty() ? QImage() : QImage::fromData(frames.last().data, "JPG");
    }
    // One tap of the touch panel at (x, y) of the 800 x 480 screen.
    void tap(int x, int y)
    {
        m_device->injectInput(ZdSim::InputReport().touch(quint16(x), quint16(y)).bytes());
        m_device->injectInput(ZdSim::InputReport().bytes());
    }
    void settle()
    {
        // Waits out the editor's page settle (200 ms, scaled), during which
        // swipes and page requests are dropped.
        QTest::qWait(int(OrvClock::scaled(400)));
    }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    ZdSim::ControllerPtr m_device;
    std::unique_ptr<ZdSim::PanelReceiver> m_receiver;
    WidgetMixer* m_view = nullptr;
    QString m_wide;
};

void TestZd77PanelActions::initTestCase()
{
    Zd77PanelHub::startWithEditor(m_app, m_analytics, m_popups);
    QVERIFY(m_app.uiController());
    for (const QString& category : {kAction, kGroup, kGroupBack})
        BuiltInActionRegistry::getInstance()->registerAction(category, [] { return new FaceAction(); });
    m_device = Zd77PanelHub::plugZd77(kSerial);
    m_receiver = std::make_unique<ZdSim::PanelReceiver>(m_device);
    QVERIFY(Zd77PanelHub::openWhenListed(m_app, kSerial));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 30000);
    m_view = qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(m_view);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController(), 10000);
    m_app.pluginSystem()->deviceDidConnect(DEVICE_ZD77);
    QVERIFY(HubTest::ensureHotkeyProfile(m_app));
    m_view->updateWidgetsPage(2);
}

void TestZd77PanelActions::init()
{
    FaceAction::g_triggered.clear();
}

void TestZd77PanelActions::createdActionShowsOnEditorAndWire()
{
    m_wide = create(createList(kAction, QStringLiteral("widget"), 2, 1, 1, 2), QSize(308, 108), Qt::red);
    QVERIFY(!m_wide.isEmpty());
    QWidget* panelWidget = m_app.pluginSystem()->queryPluginWidget(m_wide);
    QVERIFY(panelWidget);
    QCOMPARE(m_view->getPluginById(m_wide), panelWidget);
    QWidget* editor = m_view->getUiPluginById(m_wide);
    QVERIFY(editor);
    QCOMPARE(editor->geometry(), QRect(486, 224, 154, 54));
    QCOMPARE(m_view->getPluginIdWithPos(2, 1), m_wide);
    // The face on cells (1, 1) and (2, 1) of the screen: 160 x 120 per cell.
    // A frame rendered before the placement may still be on its way.
    QTRY_VERIFY_WITH_TIMEOUT(near(lastFrame().pixelColor(250, 180), Qt::red), 10000);
    const QImage frame = lastFrame();
    QCOMPARE(frame.size(), QSize(800, 480));
    QVERIFY2(near(frame.pixelColor(400, 180), Qt::red), qPrintable(frame.pixelColor(400, 180).name()));
    QVERIFY(!near(frame.pixelColor(600, 180), Qt::red));
}

void TestZd77PanelActions::touchesRunTheActionOnEitherCell()
{
    QVERIFY(!m_wide.isEmpty());
    tap(200, 150); // cell (1, 1)
    QTRY_COMPARE_WITH_TIMEOUT(FaceAction::g_triggered, QStringList{m_wide}, 5000);
    tap(360, 150); // cell (2, 1)
    QTRY_COMPARE_WITH_TIMEOUT(FaceAction::g_triggered, (QStringList{m_wide, m_wide}), 5000);
    tap(520, 150); // cell (3, 1): empty
    tap(200, 150);
    QTRY_COMPARE_WITH_TIMEOUT(FaceAction::g_triggered.size(), 3, 5000);
    QCOMPARE(FaceAction::g_triggered.count(m_wide), 3);
}

void TestZd77PanelActions::functionKeyRunsOneAction()
{
    const QString first =
        create(createList(kAction, QStringLiteral("function_key"), 2, 100, 100), QSize(150, 108), Qt::green);
    QVERIFY(!first.isEmpty());
    QCOMPARE(m_view->getFunctionKeyIdWithPos(0), first);
    // Key 0 down and up, as the controller reports it.
    m_device->injectInput(ZdSim::InputReport().keys(0x08).bytes());
    m_device->injectInput(ZdSim::InputReport().bytes());
    QTRY_COMPARE_WITH_TIMEOUT(FaceAction::g_triggered, QStringList{first}, 5000);

    // A second action on the same key: one use still runs only the first.
    const QString second =
        create(createList(kAction, QStringLiteral("function_key"), 2, 100, 100), QSize(150, 108), Qt::blue);
    QVERIFY(!second.isEmpty() && second != first);
    FaceAction::g_triggered.clear();
    m_device->injectInput(ZdSim::InputReport().keys(0x08).bytes());
    m_device->injectInput(ZdSim::InputReport().bytes());
    QTRY_COMPARE_WITH_TIMEOUT(FaceAction::g_triggered, QStringList{first}, 5000);
    QTest::qWait(int(OrvClock::scaled(300)));
    QCOMPARE(FaceAction::g_triggered, QStringList{first});
}

void TestZd77PanelActions::groupOpensAndClosesFromThePanel()
{
    const QString group = create(createList(kGroup, QStringLiteral("widget"), 2, 3, 0), QSize(150, 108), Qt::yellow);
    QVERIFY(!group.isEmpty());
    const QString back =
        create(createList(kGroupBack, QStringLiteral("widget"), -1, 0, 0, 1, group), QSize(150, 108), Qt::white);
    const QString member =
        create(createList(kAction, QStringLiteral("widget"), -1, 0, 2, 1, group), QSize(150, 108), Qt::blue);
    QVERIFY(!back.isEmpty() && !member.isEmpty());
    QVERIFY(!m_view->getUiPluginById(member)); // not on the page
    settle();

    tap(520, 60); // the group on cell (3, 0)
    QTRY_VERIFY_WITH_TIMEOUT(m_view->getUiPluginById(member), 5000);
    QVERIFY(FaceAction::g_triggered.isEmpty());
    QVERIFY(m_view->findChild<QPushButton*>(QStringLiteral("btnIndicatorPage0"))->isHidden());
    QVERIFY(!m_view->getUiPluginById(m_wide));
    QVERIFY(!m_view->getFunctionKeyIdWithPos(0).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(near(lastFrame().pixelColor(80, 300), Qt::blue), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!near(lastFrame().pixelColor(250, 180), Qt::red), 10000);

    tap(80, 300); // the member runs
    QTRY_COMPARE_WITH_TIMEOUT(FaceAction::g_triggered, QStringList{member}, 5000);
    tap(80, 60); // group back: the page again
    QTRY_VERIFY_WITH_TIMEOUT(m_view->getUiPluginById(m_wide), 5000);
    QVERIFY(!m_view->getUiPluginById(member));
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->findChild<QPushButton*>(QStringLiteral("btnIndicatorPage0"))->isHidden(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(near(lastFrame().pixelColor(250, 180), Qt::red), 10000);
    QCOMPARE(FaceAction::g_triggered, QStringList{member});
    settle();
}

void TestZd77PanelActions::swipeTurnsThePage()
{
    QSignalSpy events(m_view, &WidgetMixer::eventDidDispatch);
    // A finger down, the wire's swipe code 20 (to the next page), and lifted.
    m_device->injectInput(ZdSim::InputReport().touch(400, 240).bytes());
    m_device->injectInput(ZdSim::InputReport().touch(400, 240).gesture(20).bytes());
    m_device->injectInput(ZdSim::InputReport().bytes());
    QTRY_VERIFY_WITH_TIMEOUT(m_view->findChild<QPushButton*>(QStringLiteral("btnIndicatorPage3"))->isChecked(), 5000);
    QList<int> pages;
    for (const QList<QVariant>& e : std::as_const(events))
        if (e.at(1).toInt() == EVENT_PROFILE_WIDGET_PAGE_CHANGED)
            pages << e.at(2).toList().value(5).toInt();
    QCOMPARE(pages, QList<int>{3});
    QVERIFY(!m_view->getUiPluginById(m_wide));
    // Once the slide of the old page is over, page 2's action is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!near(lastFrame().pixelColor(250, 180), Qt::red), 10000);
}

// Faces placed on keys through the hub decide the keys' lights: mode 2 takes
// a face's hue and saturation (value 65 for the dim faces), mode 1 the key's
// configured colour, or black for a dark face.
void TestZd77PanelActions::keyLightsFollowTheirFaces()
{
    const QColor dim(26, 15, 0);
    const QColor dark(9, 55, 25);
    const QColor nearlyDark(9, 55, 24);
    const QString onKey1 =
        create(createList(kAction, QStringLiteral("function_key"), 2, 101, 100), QSize(150, 108), dim);
    const QString onKey2 =
        create(createList(kAction, QStringLiteral("function_key"), 2, 100, 101), QSize(150, 108), dark);
    const QString onKey3 =
        create(createList(kAction, QStringLiteral("function_key"), 2, 101, 101), QSize(150, 108), nearlyDark);
    QVERIFY(!onKey1.isEmpty() && !onKey2.isEmpty() && !onKey3.isEmpty());
    // The editor's preview shows the faces a few render ticks later.
    QTRY_COMPARE_WITH_TIMEOUT(m_view->getFunctionKeySnapshot(3).pixelColor(37, 27), nearlyDark, 10000);
    for (int key = 0; key < 4; ++key)
        QCOMPARE(m_view->getFunctionKeySnapshot(key).size(), QSize(75, 54));
    QCOMPARE(m_view->getFunctionKeySnapshot(1).pixelColor(37, 27), dim);

    QSignalSpy events(m_view, &WidgetMixer::eventDidDispatch);
    const auto lights = [&events] {
        QMap<int, QVariantList> byKey;
        for (const QList<QVariant>& e : std::as_const(events))
            if (e.at(1).toInt() == DEVICE_EVENT_FN_KEY_LED_RENDER)
                byKey[e.at(2).toList().value(1).toInt()] = e.at(2).toList();
        events.clear();
        return byKey;
    };
    const QColor configured(10, 20, 200);
    m_view->updateFunctionKeyLedSetting(2, configured, configured, configured, configured);
    m_view->onFunctionKeyLedRender();
    QMap<int, QVariantList> reported = lights();
    QVERIFY(reported.contains(1));
    QCOMPARE(reported.value(1).value(2).toString(), onKey1);
    QCOMPARE(reported.value(1).value(3).value<QColor>(), QColor::fromHsv(dim.hsvHue(), dim.hsvSaturation(), 65, 255));

    m_view->updateFunctionKeyLedSetting(1, configured, configured, configured, configured);
    m_view->onFunctionKeyLedRender();
    reported = lights();
    QCOMPARE(reported.value(2).value(3).value<QColor>(), QColor(0, 0, 0));
    QCOMPARE(reported.value(3).value(3).value<QColor>(), configured);
}

ORV_HUB_TEST_MAIN(TestZd77PanelActions, 0.2)
#include "tst_zd77panel_actions.moc"

// A drawer row dragged onto a free cell with the mouse: the hub stores the new
// action in the current hot-key profile; the Delete key, confirmed, removes it
// there.
void TestZd77PanelActions::actionMadeByMouseIsStoredAndDeleted()
{
    m_view->switchWidgetsPage(AudioMixer::PAGE_0);
    settle();
    AudioMixer::PluginHotKeySub face;
    face.category = kAction;
    face.title = QStringLiteral("Face");
    face.type = QStringLiteral("hotkey");
    face.width = 1;
    face.height = 1;
    AudioMixer::PluginHotKeyNode system;
    system.category = QStringLiteral("com.orvane.system");
    system.title = QStringLiteral("Sys");
    system.expand = true;
    system.subs = {face};
    m_view->setupPluginCategory({system});

    auto* list = m_view->findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
    QVERIFY(list && list->count() == 2);
    const QPoint row = list->visualItemRect(list->item(1)).center();
    QCursor::setPos(list->viewport()->mapToGlobal(row));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row);
    const QPoint from = m_view->mapFromGlobal(list->viewport()->mapToGlobal(row));
    const QPoint target(407 + 79 * 4 + 37, 166 + 58 * 3 + 27); // cell (4, 3)
    for (int i = 1; i <= 30; ++i) {
        const QPoint at = from + (target - from) * i / 30;
        QCursor::setPos(m_view->mapToGlobal(at));
        QTest::mouseMove(m_view, at);
    }
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, target);

    const QString id = m_app.rememberedPluginId();
    QVERIFY(!id.isEmpty());
    QCOMPARE(m_view->getPluginIdWithPos(4, 3), id);
    QVERIFY(m_app.profileController()->queryExistedPluginInfo(id));

    m_popups.answers[UiPopupFactory::ProfileEventMessage].confirmed = true;
    QTest::keyClick(m_view, Qt::Key_Delete);
    QVERIFY(m_view->getPluginIdWithPos(4, 3).isEmpty());
    QVERIFY(!m_app.profileController()->queryExistedPluginInfo(id));
}
