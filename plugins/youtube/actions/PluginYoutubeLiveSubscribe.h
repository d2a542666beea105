/*
 * Declares an action that fills in the hooks of YoutubeLiveAction for subscriber text, pairing a
 * property view for account and display choices with a key face for the result.
 */
#pragma once
// The YouTube subscriber-count action ("com.orvane.youtube.subscribe"): the
// channel page's subscriber text of the chosen account on a 2x2 or 2x1 face.

#include "YoutubeLiveAction.h"

class WidgetIconYoutubeLiveSubscribe;
class WidgetPropertyYoutubeLiveSubscribe;

class PluginYoutubeLiveSubscribe : public YoutubeLiveAction
{
    Q_OBJECT
public:
    explicit PluginYoutubeLiveSubscribe(int layout, QObject* parent = nullptr);
    ~PluginYoutubeLiveSubscribe() override;

    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    int onAppTriggeredEvent(const QJsonObject& event) override;

    // Valid from the end of the constructor until the destructor deletes the face; callers must
    // not keep the pointer beyond the action's life.
    WidgetIconYoutubeLiveSubscribe* face() const { return m_face; }
    WidgetPropertyYoutubeLiveSubscribe* view() const { return m_view; }

public slots:
    void connectYoutubeService() override;

protected:
    void connectViewSignals() override;
    void setFaceTitle(const QString& title) override;
    void syncViewExtras() override;
    void onNoAccount() override;
    void sendQuery(const QString& userName, const QString& accountId, const QString& token) override;
    void onPassEnd(bool currentListed) override;
    void onResult(const QString& task, const QJsonObject& params) override;
    void onAccountChosen(const QString& userName, const QString& accountId, const QString& token) override;

private:
    // Created in the initialiser list, because the constructor passes it to setUp() before the
    // face exists.
    WidgetPropertyYoutubeLiveSubscribe* m_view;
    WidgetIconYoutubeLiveSubscribe* m_face;
};
