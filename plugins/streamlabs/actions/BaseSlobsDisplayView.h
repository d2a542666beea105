#pragma once
// The key face of every Streamlabs action: a 150 x 108 view around the SDK's
// standard face ("base", made by the action's form), with the per-state
// titles and icons of the action's payload and the state the face shows.
// The forwarding operations do nothing until init() has been given a face.

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class KxBaseHotkeyWidget;
class KxDisplayViewAttribute;
class QPixmap;

class BaseSlobsDisplayView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseSlobsDisplayView(QWidget* parent = nullptr);
    ~BaseSlobsDisplayView() override;

    void init(KxBaseHotkeyWidget* face);
    KxBaseHotkeyWidget* face() const;

    void setupWidgetStates(const QStringList& titles, const QStringList& icons);
    // Shows the state's title and icon where the lists have them.
    void setWidgetState(int state);
    int currentState() const { return m_currentState; }
    QStringList titleList() const { return m_titles; }
    QStringList iconList() const { return m_icons; }

    void keyDown();
    void keyUp();
    void setDownImage(const QPixmap& pixmap);
    void showInvalid();
    void hideInvalid();
    void adjustView(const KxDisplayViewAttribute& attribute);
    void setIconTitle(const QString& title);
    void setIconAsset(const QString& path);

    // The face form's style sheet (a resource of the plug-in).
    static QString faceStyleSheet();

public slots:
    virtual void onWidgetMessageReceived(const QJsonObject& message);
    // configured: the service holds a token and a port for Streamlabs Desktop.
    virtual void onStreamlabsStateChanged(bool authorized, bool configured, int port) = 0;

protected:
    // The face form's common steps after setupUi: the style sheet and init().
    void finishForm(KxBaseHotkeyWidget* face);

private:
    QPointer<KxBaseHotkeyWidget> m_face;
    QStringList m_titles;
    QStringList m_icons;
    int m_currentState = 0;
};
