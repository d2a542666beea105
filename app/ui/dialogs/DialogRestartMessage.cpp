/*
 * Does its work in the constructor, where a local translator is active just long enough to write
 * the form's texts a second time.
 */
#include "ui/dialogs/DialogRestartMessage.h"

#include "ui/dialogs/DialogsLog.h"

#include "ui_DialogRestartMessage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>

DialogRestartMessage::DialogRestartMessage(QWidget* parent, int language)
    : QDialog(parent), m_ui(new Ui_DialogRestartMessage)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_ui->setupUi(this);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &QDialog::close);

    // Installed last, the chosen catalogue is searched first; it is removed
    // again when it goes at the end of the constructor.
    QTranslator chosen;
    // If loading fails nothing is installed, so the second pass below repeats the texts in the
    // program's current language and the notice still appears.
    if (chosen.load(getLanguageFile(language), QString(), QString(), QString()))
        QCoreApplication::installTranslator(&chosen);
    else
        qCCritical(lcDialogs) << "[DialogRestartMessage][QTranslator load fail]";
    // Has to run while `chosen` is alive. The widgets keep the resulting texts as plain strings,
    // so they stay when the translator goes.
    m_ui->retranslateUi(this);
}

DialogRestartMessage::~DialogRestartMessage()
{
    delete m_ui;
}

QString DialogRestartMessage::getLanguageFile(int language)
{
    // Index 1 has no case of its own and shares the default: 1 and 9 both give the en_US
    // catalogue.
    switch (language) {
    case 0: return QStringLiteral(":/languages/language_zh_TW.qm");
    case 2: return QStringLiteral(":/languages/language_ja_JP.qm");
    case 3: return QStringLiteral(":/languages/language_ko_KR.qm");
    case 4: return QStringLiteral(":/languages/language_zh_CN.qm");
    case 5: return QStringLiteral(":/languages/language_de_DE.qm");
    default: return QStringLiteral(":/languages/language_en_US.qm");
    }
}
