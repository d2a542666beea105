#include "actions/page/PluginPageIndicator.h"

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/page/PanelWidgets.h"

#include "constants/KxRemoteCommands.h"
#include "delegates/KxMixerPluginDelegate.h"

namespace {
const QString kPageIndicatorSubject = QStringLiteral("remote.subject.page.indicator");
const QString kPageChanged = QStringLiteral("NotificationPageIndicatorChanged");
} // namespace

PluginPageIndicator::PluginPageIndicator(QObject* parent)
    : PayloadImplActionFrame(QStringLiteral("PluginPageIndicator"), new WidgetIconPageIndicator(),
                             new WidgetPropertyPageIndicator(), true, parent)
{}

void PluginPageIndicator::fillDefaults()
{
    mutableRecord().iconList = QStringList{kDefaultIcon};
    mutableRecord().titleList = QStringList{tr("Indicator")};
}

void PluginPageIndicator::readPreset(const QJsonObject& preset)
{
    mutableRecord().setV1Payload(preset);
}

void PluginPageIndicator::syncOwnUI()
{
    panel()->setPluginTitleList(record().titleList);
    panel()->setPluginIconList(record().iconList);
    face()->setIconAsset(kFaceBackground);
    face()->setIconTitle(QString());
}

void PluginPageIndicator::onResponse(const QJsonObject& message)
{
    const QString task = message.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer) {
        delegate()->subscribeSubjects({kPageIndicatorSubject});
        delegate()->queryPageNumber();
    } else if (task == kPageChanged) {
        const int page = message.value(QStringLiteral("params")).toObject().value(QStringLiteral("page")).toInt(0);
        static_cast<WidgetIconPageIndicator*>(face())->updatePageNumber(page);
    }
}
