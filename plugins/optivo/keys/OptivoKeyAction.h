#pragma once
// What the camera key actions share: the host event dispatch, the settings
// report, the link state and the press feedback on the key face. Each action
// keeps its own payload, face and panel and says here how its payload reads.

#include "KXPlugin.h"

#include "OptivoLog.h"
#include "widgets/IconViewGrabber.h"
#include "widgets/KxDisplayViewAttribute.h"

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

    // The connections of face, panel and action that every key has.
    template <class Action, class Face, class Panel, class Payload>
    void wireKey(Action* self, Face* face, Panel* panel, Payload& payload)
    {
        connect(panel, &Panel::titleDidChange, self, [this, face, &payload](const QString& text) {
            payload.actionTitle = text;
            payload.titleList[0] = text;
            face->setTitle(text);
            report();
        });
        connect(panel, &Panel::imageDidChange, face, &Face::setImage);
        connect(panel, &Panel::imageDidChange, self, &Action::onImageDidChange);
        connect(face, &Face::connectStateChange, self, &Action::setIsConnectState);
        connect(face, &Face::callbackToSaveProfile, self, &Action::saveProfile);
        connect(self, &Action::imageDidClick, face, &Face::setImageClick);
        connect(face, &Face::cantFindPlayerDevice, panel, &Panel::setWarningZeroDevice);
        connect(face, &Face::replyRequest, panel, &Panel::onReplyRequest);
        connect(face, &Face::graphRunningChanged, panel, &Panel::onGraphRunningChanged);
        connect(face, &Face::supportModeChanged, panel, &Panel::onSupportModeChanged);
        connect(face, &Face::supportApiVersionChanged, panel, &Panel::onSupportApiVersionChanged);
        connect(panel, &Panel::viewAttributeChanged, self,
                [this, face, panel, &payload](const KxDisplayViewAttribute& attribute) {
                    payload.displayView = attribute;
                    face->adjustView(attribute);
                    panel->adjustView(attribute);
                    report();
                });
    }

    // A key with an off state, a camera and a key function: the common
    // connections and those of the off state, the camera list and the function.
    template <class Action, class Face, class Panel, class Payload>
    void wireCameraKey(Action* self, Face* face, Panel* panel, Payload& payload)
    {
        wireKey(self, face, panel, payload);
        connect(panel, &Panel::titleOffDidChange, self, [this, face, &payload](const QString& text) {
            payload.actionTitle = text;
            payload.titleList[1] = text;
            face->setTitleOff(text);
            report();
        });
        connect(panel, &Panel::imageOffDidChange, face, &Face::setOffImage);
        connect(panel, &Panel::imageOffDidChange, self, &Action::onImageOffDidChange);
        connect(face, &Face::updateCurrentDevice, panel, &Panel::onUpdateCurrentDevice);
        connect(face, &Face::deviceListChanged, panel, &Panel::onDeviceListChanged);
        connect(face, &Face::replyDeviceFunctions, panel, &Panel::onReplyDeviceFunctions);
        connect(panel, &Panel::sendOptivoRequest, face, &Face::onSendOptivoRequest);
        connect(panel, &Panel::deviceIdChanged, face, &Face::onDeviceIdChanged);
        connect(panel, &Panel::deviceIdChanged, self, &Action::onDeviceIdChanged);
        connect(panel, &Panel::requestUpdateSupportFuncions, face, &Face::onRequestUpdateSupportFuncions);
        connect(panel, &Panel::iconButtonFunctionDidChanged, self, &Action::onIconButtonFunctionDidChanged);
        connect(panel, &Panel::iconButtonFunctionDidChanged, face, &Face::onIconButtonFunctionDidChanged);
    }

    static QString clickStyle();

    bool m_isConnected = false;
    int m_connectState = 0;
    bool m_wired = false;

private:
    LogLines m_log;
};

} // namespace OrvPluginOptivo
