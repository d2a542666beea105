#pragma once
// What the camera key actions share: the host event dispatch, the settings
// report, the link state and the press feedback on the key face. Each action
// keeps its own payload, face and panel and says here how its payload reads.

#include "KXPlugin.h"

#include "OptivoLog.h"
#include "widgets/IconViewGrabber.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>

namespace OrvPluginOptivo {

// The texts of a JSON array (non-texts read as empty).
QStringList optivoTextsOf(const QJsonValue& value);
// Appends the missing tail of defaults to list.
void optivoCompleteTo(QStringList& list, const QStringList& defaults);

class OptivoKeyAction : public KXPlugin
{
    Q_OBJECT
public:
    // The log lines of one action, kept apart so each action logs its own name.
    struct LogLines
    {
        const char* preset;
        const char* payload;
        const char* setSettings;
        const char* connected;
        const char* notConnected;
    };

    bool init(const QString& id, const QJsonObject& settings) override;
    using KXPlugin::init;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out, int source) override;
    int onSetSettingsEvent(const QJsonObject&) override;

    void setIsConnectState(int state);
    // Kept for the host; nothing calls it.
    void callBackToRequestInfo();

    bool isConnected() const { return m_isConnected; }

signals:
    void imageDidClick(const QString& m_imgbackgroundColor);

public slots:
    void onBackupCfg();

protected:
    OptivoKeyAction(const LogLines& log, QObject* parent);

    virtual QJsonObject payloadJson() const = 0;
    // The panel learns the new link state.
    virtual void linkStateChanged(int state) = 0;

    void report() { onSetSettingsEvent(QJsonObject()); }

    // Press feedback: the face without its title, grabbed as the pressed picture.
    // A two-state face shows the title of the state it is in.
    template <bool TwoStates, class Face>
    int pressDown(Face* face, const QStringList& titles)
    {
        if (!m_isConnected)
            return 0;
        QPixmap view;
        if constexpr (TwoStates) {
            const bool on = face->isStateOn();
            if (on)
                face->setTitle(QString());
            else
                face->setTitleOff(QString());
            view = IconViewGrabber::getCurrentView(face);
            if (on)
                face->setTitle(titles.value(0));
            else
                face->setTitleOff(titles.value(1));
        } else {
            face->setTitle(QString());
            view = IconViewGrabber::getCurrentView(face);
            face->setTitle(titles.value(0));
        }
        face->setDownImage(view.scaled(100, 72, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        emit imageDidClick(clickStyle());
        return 0;
    }

    template <bool TwoStates, class Face>
    int pressUp(Face* face, const QStringList& icons)
    {
        if (!m_isConnected) {
            qCDebug(lcOptivo) << "[MSG][eventReceived][kKeyUpEvent] NOT connect!";
            return 0;
        }
        qCDebug(lcOptivo) << "[MSG][eventReceived][kKeyUpEvent] Yes connect.";
        if constexpr (TwoStates) {
            if (face->isStateOn())
                face->setImage(icons.value(0));
            else
                face->setOffImage(icons.value(1));
        } else {
            face->setImage(icons.value(0));
        }
        emit imageDidClick(QStringLiteral("background-color:#00000000"));
        return 0;
    }

    static QString clickStyle();

    bool m_isConnected = false;
    int m_connectState = 0;
    bool m_wired = false;

private:
    LogLines m_log;
};

} // namespace OrvPluginOptivo
