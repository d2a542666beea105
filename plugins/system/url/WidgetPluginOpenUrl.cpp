/*
 * Property panel for the stored address: m_url mirrors the field's text, whether it was typed or
 * set through setPluginUrl.
 */
#include "url/WidgetPluginOpenUrl.h"

#include "url/PluginOpenUrl.h"

#include "ui_WidgetPluginOpenUrl.h"

#include <QtCore/QFile>

WidgetPluginOpenUrl::WidgetPluginOpenUrl(QWidget* parent)
    : SystemPropertyPanel(parent)
    , ui(std::make_unique<Ui_WidgetPluginOpenUrl>())
    , m_url(PluginOpenUrl::kDefaultUrl)
{
    ui->setupUi(this);
    QFile style(QStringLiteral(":/SystemActions/styles/WidgetPluginOpenUrl.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    ui->txtEditPluginURL->setText(m_url);
    ui->txtEditPluginURL->setAttribute(Qt::WA_MacShowFocusRect, false);
    attachBase(ui->base);
    // textEdited fires for typing but not for setText, so setPluginUrl can fill the field without
    // urlChanged going out; textChanged would report those fills too.
    connect(ui->txtEditPluginURL, &QLineEdit::textEdited, this, &WidgetPluginOpenUrl::onUrlEdited);
}

WidgetPluginOpenUrl::~WidgetPluginOpenUrl()
{
    ui->base->disconnect();
    ui->txtEditPluginURL->disconnect(this);
}

void WidgetPluginOpenUrl::setPluginUrl(const QString& url)
{
    m_url = url;
    ui->txtEditPluginURL->setText(url);
}

void WidgetPluginOpenUrl::onUrlEdited(const QString& text)
{
    m_url = text;
    emit urlChanged(text);
}
