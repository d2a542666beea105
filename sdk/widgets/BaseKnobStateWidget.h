#pragma once
// The 240 x 234 knob state strip of a knob property panel: a preview of the
// knob with a coloured ring, the current state's title, one button per state
// of a multi-state knob action and a row of ten colours for the knob's light.

#include <QtWidgets/QWidget>
#include <memory>

class QButtonGroup;
class QColor;
class Ui_BaseKnobStateWidget;

class BaseKnobStateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaseKnobStateWidget(QWidget* parent = nullptr);
    ~BaseKnobStateWidget() override;

    // Selects color in the colour row without emitting colorSelected.
    void setCurrentColor(const QColor& color);
    // Redraws the preview with a ring of color over the knob image.
    void updateIconView(const QColor& color);
    // One button per name, state 0 at the right end and later states to its
    // left, state 0 checked. Buttons of an earlier call are removed first.
    // More names than fit the strip (six) make no buttons.
    void generateButtonsByStateNames(const QStringList& names);
    void clickButton(int id);
    int totalButtonNum() const;
    void showButtons();
    void hideButtons();
    void showColorSelect();
    void hideColorSelect();
    void setCurrentTitle(const QString& title);
    void hideImageText();

signals:
    void colorSelected(const QColor& newColor);
    void iconIndexChanged(int index);

private:
    void connectColorRow();

    std::unique_ptr<Ui_BaseKnobStateWidget> ui;
    std::unique_ptr<QButtonGroup> m_group;
};
