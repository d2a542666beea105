#pragma once
// The page switch's key face and property panel: the usual face, and the
// usual panel with the page picker ("lblPage", "cbPage") on top.

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/KeyFaceWidget.h"

#include <QtCore/QVariant>

class QComboBox;
class QLabel;

class WidgetIconPageSwitch : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPageSwitch(QWidget* parent = nullptr);
};

class WidgetPropertyPageSwitch : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyPageSwitch(QWidget* parent = nullptr);

    void addPageItem(const QString& text, const QVariant& data);
    void clearPageItem();
    QVariant currentPageData() const;
    // The first item whose data equals `data`; none selected when no item does.
    void setCurrentPageItem(const QVariant& data);

private:
    QLabel* m_label = nullptr;
    QComboBox* m_pages = nullptr;
};
