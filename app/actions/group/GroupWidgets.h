#pragma once
// Key faces and property panels of the group and group-back cells: the usual
// forms under their own names.

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/KeyFaceWidget.h"

class WidgetIconSystemGroup : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconSystemGroup(QWidget* parent = nullptr);
};

class WidgetIconSystemGroupBack : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconSystemGroupBack(QWidget* parent = nullptr);
};

class WidgetPropertySystemGroup : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertySystemGroup(QWidget* parent = nullptr);

protected:
    WidgetPropertySystemGroup(const QString& objectName, QWidget* parent);
};

class WidgetPropertySystemGroupBack : public WidgetPropertySystemGroup
{
    Q_OBJECT
public:
    explicit WidgetPropertySystemGroupBack(QWidget* parent = nullptr);
};
