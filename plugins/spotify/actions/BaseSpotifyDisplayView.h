#pragma once
// The key face of every Spotify action: a view around the SDK's standard
// face ("base", made by the action's form), with the per-state titles and
// images of the action's payload and the state the face shows. The
// forwarding operations do nothing until init() has been given a face.

#include "SpotifyState.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class KxBaseHotkeyWidget;
class KxDisplayViewAttribute;
class QPixmap;

class BaseSpotifyDisplayView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseSpotifyDisplayView(QWidget* parent = nullptr);
    ~BaseSpotifyDisplayView() override;

    void init(KxBaseHotkeyWidget* face);
    KxBaseHotkeyWidget* face() const;

    void setupWidgetStates(const QStringList& titles, const QStringList& assets);
    // Shows the state's title and image where the lists have them.
    void setWidgetState(int state);
    int currentState() const { return m_currentState; }
    QStringList titleList() const { return m_titles; }
    QStringList assetList() const { return m_assets; }

    void keyDown();
    void keyUp();
    void setDownImage(const QPixmap& pixmap);
    void showInvalid();
    void hideInvalid();
    void adjustView(const KxDisplayViewAttribute& attribute);
    void setIconTitle(const QString& title);
    void setIconAsset(const QString& path);

public slots:
    virtual void onWidgetMessageReceived(const QJsonObject& message);
    virtual void onSpotifyAuthStateChanged(SpotifyState state) = 0;

private:
    QPointer<KxBaseHotkeyWidget> m_face;
    QStringList m_titles;
    QStringList m_assets;
    int m_currentState = 0;
};
