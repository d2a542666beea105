/*
 * Keeps the settings of a window-control key and ties them to its panel. The payload record is
 * read from presets and from versioned or legacy payloads and written back by toJson, and onSyncUI
 * carries it into the panel. In the other direction, initReflash connects the panel's signals; the
 * four window signals each store their part in the record and report the settings. A trigger is
 * handed to the panel, which works from its own fields, so the panel must have been synced from
 * the record before.
 */
#include "windowcontrol/PluginWindowsControl.h"

#include "frame/SystemActionsLog.h"
#include "windowcontrol/WidgetPluginWindowsControl.h"

#include <QtCore/QJsonArray>

namespace {

const QString kWindowTitleName = QStringLiteral("windowTitleName");
const QString kProcessNameOfWindow = QStringLiteral("processNameOfWindow");
const QString kWindowAction = QStringLiteral("windowAction");
const QString kLeftTopPositionX = QStringLiteral("leftTopPositionX");
const QString kLeftTopPositionY = QStringLiteral("leftTopPositionY");
const QString kWindowSizeW = QStringLiteral("windowSizeW");
const QString kWindowSizeH = QStringLiteral("windowSizeH");

// An integral JSON number, else 0.
int jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // 12.5 is refused as not integral and 3000000000 as too large for an int; both give 0.
    if (d != double(qint64(d)) || d < double(INT_MIN) || d > double(INT_MAX))
        return 0;
    return int(d);
}

} // namespace

WidgetIconPluginWindowsControl::WidgetIconPluginWindowsControl(QWidget* parent)
    : SystemKeyFace(QStringLiteral("WidgetIconPluginWindowsControl"), parent)
{
}

void PluginWindowsControl::PayloadImpl::reset()
{
    resetCommon(kDefaultTitle, kDefaultIcon);
    windowTitleName.clear();
    processNameOfWindow.clear();
    windowAction.clear();
    leftTopPosition = QPoint(0, 0);
    // A negative size marks that none has been stored, as distinct from a stored 0 by 0.
    windowSize = QSize(-1, -1);
}

// A pair counts when both its keys are there: windowSizeW = 800 without windowSizeH gives (-1,
// -1), not (800, -1). A key that is present but holds no whole number gives 0 for its part. The
// window fields are all assigned, so none keeps a value from an earlier record.
void PluginWindowsControl::PayloadImpl::readWindowKeys(const QJsonObject& object)
{
    windowTitleName = text(object, kWindowTitleName);
    processNameOfWindow = text(object, kProcessNameOfWindow);
    windowAction = text(object, kWindowAction);
    if (object.contains(kLeftTopPositionX) && object.contains(kLeftTopPositionY))
        leftTopPosition = QPoint(jsonInteger(object.value(kLeftTopPositionX)), jsonInteger(object.value(kLeftTopPositionY)));
    else
        leftTopPosition = QPoint(0, 0);
    if (object.contains(kWindowSizeH) && object.contains(kWindowSizeW))
        windowSize = QSize(jsonInteger(object.value(kWindowSizeW)), jsonInteger(object.value(kWindowSizeH)));
    else
        windowSize = QSize(-1, -1);
}

void PluginWindowsControl::PayloadImpl::setPreset(const QJsonObject& preset)
{
    reset();
    readFirstEntries(preset);
    readWindowKeys(preset);
    readActionTitle(preset);
    readDisplayView(preset);
}

// Unlike setPreset this does not reset first, so whatever the shared readers leave alone keeps its
// earlier value; the window fields are set anew all the same.
void PluginWindowsControl::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    readFirstEntries(payload);
    readWindowKeys(payload);
    readActionTitle(payload);
    readDisplayView(payload);
}

// Takes a title and an icon path and leaves the window fields as they were. The title list is
// replaced before firstTitle() supplies the action title.
void PluginWindowsControl::PayloadImpl::setLegacyPayload(const QJsonObject& payload)
{
    titleList = QStringList{text(payload, QStringLiteral("onTitle"))};
    iconList = QStringList{text(payload, QStringLiteral("onImagePath"))};
    actionTitle = firstTitle();
}

// Position and size go out as four separate numbers under the keys that readWindowKeys looks for,
// so an unset size is written as -1 and -1 and reads back as unset.
QJsonObject PluginWindowsControl::PayloadImpl::toJson() const
{
    return build({{kWindowTitleName, windowTitleName},
                  {kProcessNameOfWindow, processNameOfWindow},
                  {kWindowAction, windowAction},
                  {kLeftTopPositionX, leftTopPosition.x()},
                  {kLeftTopPositionY, leftTopPosition.y()},
                  {kWindowSizeW, windowSize.width()},
                  {kWindowSizeH, windowSize.height()}},
                 firstTitle());
}

PluginWindowsControl::PluginWindowsControl()
    : PluginWindowsControl(new WidgetPluginWindowsControl())
{
}

PluginWindowsControl::PluginWindowsControl(WidgetPluginWindowsControl* panel)
    : SystemAction(QStringLiteral("PluginWindowsControl"), new WidgetIconPluginWindowsControl(), panel, panel,
                   std::make_unique<PayloadImpl>())
    , m_panel(panel)
{
}

PluginWindowsControl::~PluginWindowsControl() = default;

QString PluginWindowsControl::actionIconFilePath() const
{
    return windowRecord().actionIconPath;
}

int PluginWindowsControl::onAppTriggeredEvent(const QJsonObject&)
{
    if (panelOps())
        m_panel->controlTargetWindow();
    return 0;
}

int PluginWindowsControl::onSyncUI()
{
    reflashFace();
    if (panelOps()) {
        reflashPanelTitleAndIcon();
        m_panel->setWindowTitleName(window().windowTitleName);
        m_panel->setProcessNameOfWindow(window().processNameOfWindow);
        // Comes before the size and the position: for an operation other than 0 setWindowAction
        // empties the number fields and would wipe values written earlier.
        m_panel->setWindowAction(window().windowAction);
        m_panel->setWindowSize(window().windowSize);
        m_panel->setLeftTopPosition(window().leftTopPosition);
    }
    reflashModeAndStyle();
    return 0;
}

void PluginWindowsControl::initReflash()
{
    onSyncUI();
    if (!panelOps())
        return;
    // Qt::UniqueConnection does not work for lambdas, so this flag keeps a second call from
    // connecting them again and reporting a change twice. It is set after the panel check, so a
    // call without a panel does not block a later one.
    if (m_connected)
        return;
    m_connected = true;
    connect(m_panel, &WidgetPluginWindowsControl::titleChanged, this, &PluginWindowsControl::onTitleEdited,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginWindowsControl::assetChanged, this, &PluginWindowsControl::onImageChanged,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginWindowsControl::viewAttributeChanged, this,
            &PluginWindowsControl::onViewAttributeEdited, Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginWindowsControl::WindowTitleNameDidChange, this,
            [this](const QString& title, const QString& process) {
                // One panel save emits four signals with this one first, so this report still
                // carries the former operation, position and size; the record is complete at the
                // fourth.
                window().windowTitleName = title;
                window().processNameOfWindow = process;
                reportSettings();
            });
    connect(m_panel, &WidgetPluginWindowsControl::WindowActionDidChange, this, [this](const QString& action) {
        window().windowAction = action;
        reportSettings();
    });
    connect(m_panel, &WidgetPluginWindowsControl::LeftTopPositionDidChange, this, [this](const QPoint& position) {
        window().leftTopPosition = position;
        reportSettings();
    });
    connect(m_panel, &WidgetPluginWindowsControl::WindowSizeDidChange, this, [this](const QSize& size) {
        window().windowSize = size;
        reportSettings();
    });
}
