#pragma once
// The property panel of every Streamlabs action: a view around the SDK's
// standard panel ("base", made by the action's form) that forwards the
// user's title, icon and text-style edits, shows the per-state lists, and
// holds the login pane (a hint label and a button that asks the application
// for its Streamlabs settings page).

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include "widgets/KxDisplayViewAttribute.h"

class BasePropertyWidget;
class QComboBox;
class QLabel;
class QPushButton;

class BaseSlobsPropertyView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseSlobsPropertyView(QWidget* parent = nullptr);
    ~BaseSlobsPropertyView() override;

    // Sets the panel up for editing (state 0, changeable icon and text) and
    // forwards its edit signals.
    void init(BasePropertyWidget* panel);
    BasePropertyWidget* panel() const;

    // State buttons only for more than one title.
    void setupWidgetStates(const QStringList& titles, const QStringList& icons, int current);
    // A step of a multi-action: fixed title and icon.
    void setActionModeState();
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);

    // Both widgets belong to the form; they start hidden (the label empty).
    void registerLoginPane(QPushButton* button, QLabel* label);
    QPushButton* loginButton() const;
    QLabel* loginLabel() const;

    // Appends a disabled item (shown, not choosable); its index, or -1 for a
    // missing or empty box.
    static int addDisabledItemToLast(QComboBox* box, const QString& text, const QVariant& data);

    // A style sheet of the plug-in's resources, empty when missing.
    static QString styleSheetOf(const QString& name);

signals:
    void titleChanged(int state, const QString& title);
    void assetChanged(int state, const QString& path);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);
    void sendToWidget(const QJsonObject& message);

public slots:
    virtual void onWidgetMessageReceived(const QJsonObject& message);
    // configured: the service holds a token and a port for Streamlabs Desktop.
    virtual void onStreamlabsStateChanged(bool authorized, bool configured, int port) = 0;
    void onLoginButtonClicked();

protected:
    // Shows the hint with text and the button, or hides both.
    void showLoginPane(bool show, const QString& text);

private:
    QPointer<BasePropertyWidget> m_panel;
    QPointer<QPushButton> m_loginButton;
    QPointer<QLabel> m_loginLabel;
    // The names the panel's state buttons were built for (none built yet:
    // empty). The buttons are built once for a number of states; later
    // syncs rename them.
    QStringList m_stateNames;
};
