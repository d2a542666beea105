#pragma once
// Base class of every action, built into the application or made by a plug-in
// library. Libraries and the application are built apart and meet through this
// class layout: the order and signatures of the virtual operations are fixed.
//
// Each plug-in library carries its own copy of this class's meta-object, so a
// host connects an action's signals by name (SIGNAL()/QMetaMethod), not by
// member-function pointer, and does not qobject_cast library actions.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

class QWidget;

class KXPlugin : public QObject
{
    Q_OBJECT
public:
    explicit KXPlugin(QObject* parent = nullptr);
    ~KXPlugin() override;

    // The host's entry point after creation: the instance id and the init
    // object ("preset" or "payload", see initFromObject()).
    virtual bool init(const QString& id, const QJsonObject& initObject) = 0;
    virtual void eventReceived(const QJsonObject& event, QJsonObject& reply) = 0;
    // source 2 marks an event from an SDK v2 package's process.
    virtual void eventReceived(const QJsonObject& event, QJsonObject& reply, int source);
    virtual QWidget* pluginWidget() = 0;
    virtual QWidget* propertyWidget() = 0;
    virtual QString actionTitle() const = 0;
    virtual QString actionIconFilePath() const = 0;
    // -1: not handled.
    virtual int onKeyUpEvent(const QJsonObject&);
    virtual int onKeyDownEvent(const QJsonObject&);
    virtual int onAppTriggeredEvent(const QJsonObject&);
    virtual int onSetSettingsEvent(const QJsonObject&);
    virtual int onSyncUI();
    virtual bool init(const QString& id);
    virtual bool initWithDefault();
    virtual bool initWithPayload(const QJsonObject& payload);
    virtual bool initWithPreset(const QJsonObject& preset);

    QString m_id;
    QString m_category;
    bool m_multiActionMode = false;

signals:
    void eventSent(const QJsonObject& event);
    void eventPassThrough(const QJsonObject& event);
    void ga(const QString& key, const QJsonObject& params);

protected:
    // The usual body of the two-argument init: stores id, then initialises
    // from "preset" when present, else from an object under "payload", else
    // through init(id).
    bool initFromObject(const QString& id, const QJsonObject& initObject);
    // The usual body of eventReceived: hands key up, key down, app triggered
    // and set settings to their handlers (each with an empty object) and
    // returns the handler's result; -1 for any other type.
    int dispatchEventType(const QJsonObject& event);
};
