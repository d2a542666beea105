#pragma once
// The property pane of every Spotify action: a view around the SDK's
// standard panel ("base", made by the action's form) that forwards the
// user's title, image and text-style edits, shows the per-state lists, and
// holds the login pane (a label and a button that asks the application for
// its account settings page).

#include "SpotifyState.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <memory>

#include "widgets/KxDisplayViewAttribute.h"

class BasePropertyWidget;
class QLabel;
class QPushButton;

class BaseSpotifyPropertyView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseSpotifyPropertyView(QWidget* parent = nullptr);
    ~BaseSpotifyPropertyView() override;

    // Sets the panel up for editing (state 0, changeable image and text)
    // and forwards its edit signals.
    void init(BasePropertyWidget* panel);
    BasePropertyWidget* panel() const;

    // State buttons only for two titles or more.
    void setupWidgetStates(const QStringList& titles, const QStringList& icons, int currentId);
    // A step of a multi-action: fixed title and image.
    void setActionModeState();
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);

    // Both widgets belong to the form; they start hidden (the label empty).
    void registerLoginPane(QPushButton* button, QLabel* label);
    QPushButton* loginButton() const;
    QLabel* loginLabel() const;

signals:
    void titleChanged(int state, const QString& title);
    void assetChanged(int state, const QString& path);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);
    void sendToWidget(const QJsonObject& message);

public slots:
    virtual void onWidgetMessageReceived(const QJsonObject& message);
    // Refreshes the login pane for the state.
    virtual void onSpotifyAuthStateChanged(SpotifyState state);
    void onLoginButtonClicked();

private:
    class Impl;
    QPointer<BasePropertyWidget> m_panel;
    std::unique_ptr<Impl> d;
};
