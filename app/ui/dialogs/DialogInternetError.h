#pragma once
// A network or server failure on one of three pages: no network (0), the
// connection lost during an update (1, shown when no page was picked) and no
// response from the server (2). OK closes it; it can be dragged by its header.
// Its creator owns it.

#include <QtWidgets/QDialog>

class Ui_DialogInternetError;

class DialogInternetError : public QDialog
{
    Q_OBJECT

public:
    explicit DialogInternetError(QWidget* parent = nullptr);
    ~DialogInternetError() override;

public slots:
    void change2NoInternetPage();
    void change2InternetInteruptPage();
    void change2NoResponsePage();

private:
    Ui_DialogInternetError* m_ui;
};
