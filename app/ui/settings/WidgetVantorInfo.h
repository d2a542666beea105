#pragma once
// The information page of the main window (page 214), shown when the program
// cannot go on: the connect-device view while no controller is connected
// (1202, with a link to the web site's download and FAQ page) and the
// no-internet view when the start-up account check reaches no host (1205).
// The hub chooses the view; the page raises 1250 (leave) and 61 (try again).

#include "ui/UiPages.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetVantorInfo;

class WidgetVantorInfo : public QWidget, public IInfoPage
{
    Q_OBJECT

public:
    explicit WidgetVantorInfo(QWidget* parent = nullptr);
    ~WidgetVantorInfo() override;

    // 1202 and 1205 choose their view; any other value is kept and changes
    // nothing on the page.
    void setStackPage(AudioMixer::VantorInfoEvent event) override;
    AudioMixer::VantorInfoEvent getStackPate() const { return m_event; }
    // The connected controller's serial number; the page's views show none,
    // so it is only kept.
    void setSerialNumber(QString serial) override { m_serial = serial; }
    QString serialNumber() const { return m_serial; }

    // The web site's page the connect-device view links to.
    static QString faqUrl();

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_btnConnectQuit_clicked();
    void on_btnInternetQuit_clicked();
    void on_btnInternetRetry_clicked();

private:
    Ui_WidgetVantorInfo* m_ui;
    AudioMixer::VantorInfoEvent m_event = AudioMixer::VANTOR_INFO_NONE;
    QString m_serial;
};
