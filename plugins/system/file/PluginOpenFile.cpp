#include "file/PluginOpenFile.h"

#include "file/WidgetPluginOpenFile.h"
#include "frame/SystemActionsLog.h"

#include "OrvDesktopOpener.h"

#include <QtCore/QJsonArray>

WidgetIconPluginOpenFile::WidgetIconPluginOpenFile(QWidget* parent)
    : SystemKeyFace(QStringLiteral("WidgetIconPluginOpenFile"), parent)
{
}

void PluginOpenFile::PayloadImpl::reset()
{
    resetCommon(kDefaultTitle, kDefaultIcon);
    filePath.clear();
}

void PluginOpenFile::PayloadImpl::setPreset(const QJsonObject& preset)
{
    reset();
    readFirstEntries(preset);
    filePath = text(preset, kFilePath);
    readActionTitle(preset);
    readDisplayView(preset);
}

void PluginOpenFile::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    readFirstEntries(payload);
    filePath = text(payload, kFilePath);
    readActionTitle(payload);
    readDisplayView(payload);
}

void PluginOpenFile::PayloadImpl::setLegacyPayload(const QJsonObject& payload)
{
    if (payload.contains(kLegacyTitle))
        titleList = QStringList{text(payload, kLegacyTitle)};
    if (payload.contains(kLegacyImagePath))
        iconList = QStringList{text(payload, kLegacyImagePath)};
    if (payload.contains(kFilePath))
        filePath = text(payload, kFilePath);
}

QJsonObject PluginOpenFile::PayloadImpl::toJson() const
{
    return build({{kFilePath, filePath}}, firstTitle());
}

PluginOpenFile::PluginOpenFile()
    : PluginOpenFile(new WidgetPluginOpenFile())
{
}

PluginOpenFile::PluginOpenFile(WidgetPluginOpenFile* panel)
    : SystemAction(QStringLiteral("PluginOpenFile"), new WidgetIconPluginOpenFile(), panel, panel,
                   std::make_unique<PayloadImpl>())
    , m_panel(panel)
{
    qCDebug(lcSystemActions) << "PluginOpenFile"
                             << "new instance of Plugin Open App File";
}

PluginOpenFile::~PluginOpenFile() = default;

QString PluginOpenFile::actionIconFilePath() const
{
    return fileRecord().actionTitle;
}

void PluginOpenFile::initReflash()
{
    reflashFace();
    reflashPanelTitleAndIcon();
    if (panelOps())
        m_panel->setFilePath(file().filePath);
    reflashModeAndStyle();
    m_filePath = file().filePath;
    if (!panelOps())
        return;
    connect(m_panel, &WidgetPluginOpenFile::imageDidChange, this, &PluginOpenFile::onImageDidChange,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginOpenFile::fileDidChange, this, &PluginOpenFile::onFileDidChange,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginOpenFile::titleDidChange, this, &PluginOpenFile::onTitleDidChange,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginOpenFile::viewAttributeChanged, this, &PluginOpenFile::onViewAttributeEdited,
            Qt::UniqueConnection);
}

void PluginOpenFile::onFileDidChange(const QString& path)
{
    m_filePath = path;
    file().filePath = path;
    reportSettings();
}

int PluginOpenFile::onAppTriggeredEvent(const QJsonObject&)
{
    qCDebug(lcSystemActions) << "try to open file" << m_filePath;
    OrvDesktopOpener::openPath(m_filePath);
    return 0;
}
