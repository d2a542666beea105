#include "actions/group/GroupWidgets.h"

WidgetIconSystemGroup::WidgetIconSystemGroup(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconSystemGroup"), parent)
{}

WidgetIconSystemGroupBack::WidgetIconSystemGroupBack(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconSystemGroupBack"), parent)
{}

WidgetPropertySystemGroup::WidgetPropertySystemGroup(QWidget* parent)
    : WidgetPropertySystemGroup(QStringLiteral("WidgetPropertySystemGroup"), parent)
{}

WidgetPropertySystemGroup::WidgetPropertySystemGroup(const QString& objectName, QWidget* parent)
    : ActionPropertyPanel(objectName, ActionMode::HideButtonsAndLock, parent)
{
    setToolTipDuration(13);
    startBase(true, true);
}

WidgetPropertySystemGroupBack::WidgetPropertySystemGroupBack(QWidget* parent)
    : WidgetPropertySystemGroup(QStringLiteral("WidgetPropertySystemGroupBack"), parent)
{}
