#pragma once
// The entry of the Streamlabs Desktop API token and the port of its local
// remote-control interface, embedded as a panel in the Streamlabs connection
// settings page. Every edit by the user enables Apply and emits accepted();
// Apply disables it and emits finished(1); the page then reads token() and
// port(). The token is the user's secret: it is shown masked and never
// logged. Escape goes to the hosting page, so the panel never closes itself.

#include "ui/UiPopupFactory.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class Ui_DialogStreamlabsToken;

class DialogStreamlabsToken : public QDialog, public IStreamlabsTokenEntry
{
    Q_OBJECT

public:
    explicit DialogStreamlabsToken(QWidget* parent = nullptr);
    ~DialogStreamlabsToken() override;

    // Shows and keeps the stored pair; the entered pair, Apply and the
    // signals stay as they are.
    void updateSlobsData(QString token, int port) override;
    // The entries count as applied: Apply is disabled.
    void slobsApply() override;
    // Shows the kept pair again and disables Apply; token() and port() keep
    // the last edit.
    void restoreSlobsData() override;
    // The pair as entered at the last edit or Apply (empty and -1 before).
    QString token() const override { return m_token; }
    int port() const override { return m_port; }
    // The pair last given to updateSlobsData (empty and 59650 before).
    QString savedToken() const { return m_savedToken; }
    int savedPort() const { return m_savedPort; }

    // Takes the pair from the fields, enables Apply and emits accepted().
    void notifyOutsideTextEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_letToken_textEdited(const QString& text);
    void on_letPort_textEdited(const QString& text);
    void on_btnOk_clicked();

private:
    void readFields();

    Ui_DialogStreamlabsToken* m_ui;
    QString m_token;
    int m_port = -1;
    QString m_savedToken;
    int m_savedPort = 0;
};
