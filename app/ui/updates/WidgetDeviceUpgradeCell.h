#pragma once
// One row of the update list: the program's icon, its name and version, and a
// download button that raises 800 with the row's index into the list the
// dialog was given (not the row number).

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetDeviceUpgradeCell;

class WidgetDeviceUpgradeCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDownloadEvent = 800;

    explicit WidgetDeviceUpgradeCell(QWidget* parent = nullptr);
    ~WidgetDeviceUpgradeCell() override;

    void setupUpgradeData(QString name, QString version, int index);
    int index() const { return upgradeIndex; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, QVariant param);

private:
    Ui_WidgetDeviceUpgradeCell* ui;
    int upgradeIndex = -1;
};
