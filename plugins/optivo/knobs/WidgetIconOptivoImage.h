#pragma once
// The image knob's face: the SDK's knob face with two preset badges, the
// camera picture (the property cannot be changed) and the automatic-mode
// badge. It starts with the automatic-mode badge set and hidden.

#include <QtWidgets/QWidget>

#include <memory>

class QColor;
class Ui_WidgetIconOptivoImage;

namespace OrvPluginOptivo {

class WidgetIconOptivoImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* kDisableIcon = ":/Optivo/images/mainpage_btn_knob_cam_image_icon.svg";
    static constexpr const char* kAutoIcon = ":/Optivo/images/mainpage_btn_knob_auto_icon.svg";

    explicit WidgetIconOptivoImage(QWidget* parent = nullptr);
    ~WidgetIconOptivoImage() override;

    void setKnobValue(int value);
    void setKnobMinimum(int value);
    void setKnobMaximum(int value);
    void setKnobColor(const QColor& color);
    void setTitle(const QString& title);
    void showIcon();
    void hideIcon();
    void presetDisableIcon();
    void presetAutoIcon();

    // What the face shows (tests and screenshots).
    int knobValue() const { return m_value; }
    int knobMinimum() const { return m_minimum; }
    int knobMaximum() const { return m_maximum; }
    QString icon() const { return m_icon; }
    bool iconShown() const { return m_iconShown; }
    QString title() const { return m_title; }
    QString colorName() const;

private:
    std::unique_ptr<Ui_WidgetIconOptivoImage> ui;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    QString m_icon;
    bool m_iconShown = false;
    QString m_title;
    QString m_color;
};

} // namespace OrvPluginOptivo
