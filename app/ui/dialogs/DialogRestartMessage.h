#pragma once
// Tells the user, in the language just chosen, that the program must be
// restarted for the change to take effect. Its texts are translated a second
// time with that language's catalogue, installed only while the constructor
// runs, so every other window keeps the current language. OK only closes it.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class Ui_DialogRestartMessage;

class DialogRestartMessage : public QDialog
{
    Q_OBJECT

public:
    // `language`: the language index (0 zh_TW, 1 en_US, 2 ja_JP, 3 ko_KR,
    // 4 zh_CN, 5 de_DE); any other index shows English.
    DialogRestartMessage(QWidget* parent, int language);
    ~DialogRestartMessage() override;

    // The resource path of the index's catalogue.
    static QString getLanguageFile(int language);

private:
    Ui_DialogRestartMessage* m_ui;
};
