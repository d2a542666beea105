#pragma once
// Key faces and property panels of the page indicator and the panel off.

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/KeyFaceWidget.h"

class QLabel;

class WidgetIconPanelOff : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPanelOff(QWidget* parent = nullptr);
};

// The usual face with the page number ("lblPage", "1" until told) and
// "/ 5" ("lblPageMax") over it.
class WidgetIconPageIndicator : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPageIndicator(QWidget* parent = nullptr);

    void updatePageNumber(int page);

private:
    QLabel* m_page = nullptr;
    QLabel* m_pageMax = nullptr;
};

// Icon and text fixed.
class WidgetPropertyPageIndicator : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyPageIndicator(QWidget* parent = nullptr);
};

class WidgetPropertyPanelOff : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyPanelOff(QWidget* parent = nullptr);
};
