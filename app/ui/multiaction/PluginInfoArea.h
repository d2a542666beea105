#pragma once
// The lower half of the multi-action editor: a title bar for the selected
// step (its title, the store-install button and the delete button) above the
// host of the step's own property view, and the hint shown while no step is
// selected. It holds no step data.

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

class PluginInfoArea : public QWidget
{
    Q_OBJECT

public:
    explicit PluginInfoArea(QWidget* parent = nullptr);
    // The hosted property views belong to their actions: they are handed
    // back (without parent), not deleted.
    ~PluginInfoArea() override;

    // Shows `view` as a child of the host, above the views given before.
    void setWidgetWithParent(QWidget* view);
    void setTitle(const QString& title);
    // No title, no buttons, no property view: the hint only.
    void showEmptyInformation();
    void showStoreButton();
    void hideStoreButton();

signals:
    void deleteClcked();
    void goWidgetStore();

private:
    QWidget* widgetPluginInfoTitlebar;
    QHBoxLayout* horizontalLayout;
    QLabel* lblPluginInfoTitle;
    QPushButton* storeInstallButton;
    QPushButton* btnDeletePlugin;
    QWidget* widgetPluginInfo;
    QLabel* lblEmptyIfo;
};
