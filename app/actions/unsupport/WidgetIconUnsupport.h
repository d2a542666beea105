#pragma once
// The face of an action or package that is not available here: a plain dark
// tile, 304 x 220 as made, without picture or text. The package runtimes show
// it in a cell whose package is missing and size it to the cell span with
// changeIconSize, which also puts the "not downloaded" picture in its middle.
// The placeholder action's panel, WidgetPropertyUnsupport, is the standard
// panel in missing mode, where nothing can be edited.

#include <QtWidgets/QWidget>

class QLabel;
class BasePropertyWidget;

class WidgetIconUnsupport : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kPicture = QStringLiteral(":/images/mainpage_btn_widget_no_download.svg");

    explicit WidgetIconUnsupport(QWidget* parent = nullptr);
    ~WidgetIconUnsupport() override;

    // span: panel cells across (width) and down (height). Cells are 150 x 108
    // with gaps of 8 pixels; the picture stays 150 x 108, centred.
    void changeIconSize(const QSize& span);

private:
    QLabel* m_background = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
};

class WidgetPropertyUnsupport : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetPropertyUnsupport(QWidget* parent = nullptr);

    BasePropertyWidget* base() const { return m_base; }

private:
    BasePropertyWidget* m_base = nullptr;
};
