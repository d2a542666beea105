#include "media/WidgetPluginSystemMultimedia.h"

#include "ui_WidgetPluginSystemMultimedia.h"

#include "frame/SystemActionsLog.h"
#include "widgets/OrvStyleSheet.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWidgets/QStyledItemDelegate>

namespace {

const QString kImageStyle = QStringLiteral("border:0px;background-color:#00000000;");

} // namespace

WidgetPluginSystemMultimedia::WidgetPluginSystemMultimedia(QWidget* parent)
    : SystemImageBarPanel(parent), ui(std::make_unique<Ui_WidgetPluginSystemMultimedia>())
{
    ui->setupUi(this);
    ui->cbMultimediaList->setItemDelegate(new QStyledItemDelegate(ui->cbMultimediaList));
    QFile style(QStringLiteral(":/SystemActions/styles/WidgetPluginSystemMultimedia.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    for (int i = 1; i < kKeyCount; ++i)
        imageLabel(i)->hide();
    attachImageBar(ui->imgPluginImage0, ui->lblPluginImageText, ui->txtEditPluginTitle, ui->btnPluginImageEdit,
                   ui->btnTextEdit);
    connect(ui->cbMultimediaList, &QComboBox::currentIndexChanged, this, &WidgetPluginSystemMultimedia::onKeyChosen);
    connect(this, &SystemImageBarPanel::titleDidChange, this, [this](const QString& title) {
        m_title = title;
        saveProfile();
    });
}

WidgetPluginSystemMultimedia::~WidgetPluginSystemMultimedia()
{
    ui->cbMultimediaList->disconnect(this);
}

QLabel* WidgetPluginSystemMultimedia::imageLabel(int index) const
{
    QLabel* const labels[kKeyCount] = {ui->imgPluginImage0, ui->imgPluginImage1, ui->imgPluginImage2,
                                       ui->imgPluginImage3, ui->imgPluginImage4, ui->imgPluginImage5,
                                       ui->imgPluginImage6};
    return index >= 0 && index < kKeyCount ? labels[index] : nullptr;
}

QComboBox* WidgetPluginSystemMultimedia::keyList() const
{
    return ui->cbMultimediaList;
}

void WidgetPluginSystemMultimedia::setUIParameters(const QJsonObject& object)
{
    showWidgetUi(object);
}

void WidgetPluginSystemMultimedia::showWidgetUi(const QJsonObject& object)
{
    const QJsonObject values = object.value(QStringLiteral("payload")).toObject();
    m_title = values.value(QStringLiteral("txtEditPluginTitle")).toString();
    for (int i = 0; i < kKeyCount; ++i)
        m_imagePaths[std::size_t(i)] = values.value(QStringLiteral("Icon_lblPluginImagePath%1").arg(i)).toString();
    m_keyIndex = values.value(QStringLiteral("cbMultimediaList")).toInt();
    ui->lblPluginTitle->setText(values.value(QStringLiteral("lblPluginTitle")).toString());
    ui->lblPluginSystemMultimedia->setText(values.value(QStringLiteral("lblPluginSystemMultimedia")).toString());
    ui->lblPluginImageText->setText(values.value(QStringLiteral("lblPluginImageText")).toString());
    ui->txtEditPluginTitle->setText(m_title);
    setDefualImage(m_keyIndex);
}

void WidgetPluginSystemMultimedia::setDefualImage(int index)
{
    qCDebug(lcSystemActions) << "[WidgetPluginSystemMultimedia][setDefualImage]" << index;
    if (index < 0 || index >= kKeyCount) {
        for (int i = 0; i < kKeyCount; ++i)
            imageLabel(i)->hide();
        emit imageDidChange(QString());
        return;
    }
    for (int i = 0; i < kKeyCount; ++i)
        imageLabel(i)->setVisible(i == index);
    QLabel* label = imageLabel(index);
    setPreviewLabel(label);
    const QString path = m_imagePaths[std::size_t(index)];
    if (QFileInfo::exists(path))
        showPreview(path);
    OrvStyleSheet::set(label, kImageStyle);
    ui->cbMultimediaList->setCurrentIndex(index);
    emit imageDidChange(path);
}

void WidgetPluginSystemMultimedia::onKeyChosen(int index)
{
    setDefualImage(index);
    m_keyIndex = index;
    emit multimediaDidChange(index);
    saveProfile();
}

void WidgetPluginSystemMultimedia::imageBuilt(const QString& path)
{
    for (int i = 0; i < kKeyCount; ++i) {
        if (imageLabel(i)->isVisibleTo(this)) {
            m_imagePaths[std::size_t(i)] = path;
            break;
        }
    }
    saveProfile();
}

QJsonObject WidgetPluginSystemMultimedia::saveObject() const
{
    QJsonArray icons;
    for (const QString& path : m_imagePaths)
        icons.append(path);
    return QJsonObject{{QStringLiteral("titlelist"), QJsonArray{m_title}},
                       {QStringLiteral("iconlist"), icons},
                       {QStringLiteral("MultimediaIndex"), m_keyIndex}};
}

void WidgetPluginSystemMultimedia::saveProfile()
{
    const QJsonObject object = saveObject();
    qCDebug(lcSystemActions).noquote() << "PluginSystemMultimedia saveProfile:"
                                       << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    emit callbackToSaveProfile(object);
}
