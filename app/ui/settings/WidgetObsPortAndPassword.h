#pragma once
// The form in which the user enters how the application reaches the
// WebSocket server of OBS (obs-websocket 5): port, password and the address
// of the computer that runs OBS. It shows the stored values, offers Apply and
// shows the last connection state. The OBS settings page hosts it and turns
// its two signals into bus events; the form itself stores nothing.
//
// The current values are read from the fields at every edit and at Apply; the
// saved values are the stored ones, for the restore. A port text the field's
// validator (1024–49151) does not accept as a whole port is never taken: the
// current port is then the saved one and Apply stays disabled. The password
// is the user's secret: it is masked unless the eye is checked and never
// logged.

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

class Ui_WidgetObsPortAndPassword;

class WidgetObsPortAndPassword : public QWidget
{
    Q_OBJECT

public:
    enum ObsConnectState : int
    {
        Connected = 0,
        PasswordRefused = 1,
        ConnectFailed = 2, // and any other value
    };

    static constexpr int kMinPort = 1024;
    static constexpr int kMaxPort = 49151;
    // The address an empty address field stands for.
    static inline const char* const kLocalAddress = "127.0.0.1";

    explicit WidgetObsPortAndPassword(QWidget* parent = nullptr);
    ~WidgetObsPortAndPassword() override;

    // Shows the stored values and keeps them as the saved ones: the local
    // address leaves the field's text as it is (its placeholder names it), a
    // port of 0 or less leaves the port field as it is. Then the Apply rule.
    void updateObsSocketData(QString address, int port, QString password);
    // Puts the saved values back into the fields; then the Apply rule.
    void restoreObsSocketData();
    // Reads the three fields into the current values.
    void getProperty4OBS();
    void updateConnectStateDisplay(WidgetObsPortAndPassword::ObsConnectState state);
    // The settings dialog applied the edits: Apply is disabled.
    void obsApply();
    void applyBtnEnabled(bool enabled);
    // Apply is enabled only while no port is saved and the port text is a
    // whole port.
    void adjustApplyButtonEnabled();

    // The current values, as read at the last edit or Apply.
    int port() const { return m_port; }
    QString password() const { return m_password; }
    QString address() const { return m_address; }
    int savedPort() const { return m_savedPort; }
    QString savedAddress() const { return m_savedAddress; }

    // The pages the installation hint links to.
    static QUrl obsWebSocketReleaseUrl();
    static QUrl obsGuideUrl();

signals:
    // After every edit of the port, the password or the address by the user.
    void dataChanged();
    // After Apply was clicked.
    void applyClicked();

private slots:
    void on_edPort_textEdited(const QString& text);
    void on_edPassword_textEdited(const QString& text);
    void on_edIpAddress_textEdited(const QString& text);
    void on_btnApply_clicked();
    void on_btnPasswordEye_clicked(bool checked);

private:
    void onUserEdit();
    bool portTextAcceptable() const;
    void showAddress(const QString& address, bool clearLocal);

    Ui_WidgetObsPortAndPassword* m_ui;
    int m_port = 0;
    QString m_password;
    QString m_address;
    int m_savedPort = 0;
    QString m_savedPassword;
    QString m_savedAddress;
};
