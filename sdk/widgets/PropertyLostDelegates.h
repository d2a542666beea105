#pragma once
// Base of the property panels of actions: three relay signals that the host
// application connects on every panel it shows. The two folder signals let
// it choose where the icon file dialog starts and learn the folder the user
// picked; buildIcon asks it to open the online icon builder.

#include <QtWidgets/QWidget>

class PropertyLostDelegates : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyLostDelegates(QWidget* parent = nullptr);

signals:
    // A directly connected receiver may replace folder.
    void iconFolderChanging(QString& folder);
    void iconFolderChanged(const QString& folder);
    void buildIcon();
};
