#pragma once
// What the stream and the record actions share: a two-state key (0 off, 1
// on) that follows the status the Streamlabs service pushes, shows the
// invalid mark while the service is not authorised, and toggles the activity
// on a press; a panel with the launch hint and the settings button while the
// connection is not ready. SlobsStreamWidget and SlobsRecordWidget (and their
// views) are these classes with their own table (SlobsToggleSpec) and forms.

#include "BaseSlobsDisplayView.h"
#include "BaseSlobsPropertyView.h"
#include "BaseSlobsWidget.h"
#include "PressOutcomeNote.h"

#include <QtCore/QStringList>

class BasePropertyWidget;
class QLabel;
class QPushButton;

struct SlobsToggleSpec
{
    enum class Activity { Streaming, Recording };

    Activity activity = Activity::Streaming;
    QStringList titles;      // state 0, state 1
    QStringList icons;       // state 0, state 1
    QString statusTask;      // the push of the status
    QString statusKey;       // the status in that push
    QStringList onValues;    // statuses of state 1 (exact)

    static const SlobsToggleSpec& stream();
    static const SlobsToggleSpec& record();
};

class SlobsToggleDisplayView : public BaseSlobsDisplayView
{
    Q_OBJECT
public:
    explicit SlobsToggleDisplayView(const SlobsToggleSpec& spec, QWidget* parent = nullptr);

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;
    // State 1 for a state-1 status, else 0; the invalid mark unless authorised.
    void refreshUiState();

    QString status() const { return m_status; }
    bool isAuthorized() const { return m_authorized; }

private:
    const SlobsToggleSpec& m_spec;
    bool m_authorized = false;
    bool m_configured = false;
    int m_port = 0;
    QString m_status;
};

class SlobsTogglePropertyView : public BaseSlobsPropertyView
{
    Q_OBJECT
public:
    explicit SlobsTogglePropertyView(QWidget* parent = nullptr);

    // Ready (authorised, a token and a port stored): no hint; otherwise
    // "Launch Streamlabs Desktop" with the settings button.
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;

protected:
    // The form's common steps after setupUi.
    void finishForm(BasePropertyWidget* base, QPushButton* goAuth, QLabel* warning);

private:
    bool m_authorized = false;
    bool m_configured = false;
    int m_port = 0;
};

class SlobsToggleWidget : public BaseSlobsWidget
{
    Q_OBJECT
public:
    SlobsToggleWidget(const SlobsToggleSpec& spec, SlobsToggleDisplayView* displayView,
                      SlobsTogglePropertyView* propertyView, QObject* parent = nullptr);

    void startWithDefault() override;
    void startWithPayload(const QJsonObject& payload) override;
    bool migrateLegacyPayload(const QJsonObject& payload, int version) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;
    void onConnectToRcc() override;
    // Authorised: the toggle; otherwise a debug line only.
    int onAppTriggeredEvent(const QJsonObject& event) override;

    bool isAuthorized() const { return m_authorized; }

private:
    const SlobsToggleSpec& m_spec;
    bool m_authorized = false;
    bool m_configured = false;
    int m_port = 0;
    // What a press does, logged each time the authorisation state changes it.
    PressOutcomeNote m_pressNote;
};
