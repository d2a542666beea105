#include "file/WidgetPluginOpenFile.h"

#include "ui_WidgetPluginOpenFile.h"
#include "OrvPaths.h"

#include "widgets/DialogIconBuilder.h"
#include "widgets/OrvDragDropStatic.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QFileDialog>

WidgetPluginOpenFile::WidgetPluginOpenFile(QWidget* parent)
    : SystemImageBarPanel(parent)
    , ui(std::make_unique<Ui_WidgetPluginOpenFile>())
{
    ui->setupUi(this);
    QFile style(QStringLiteral(":/SystemActions/styles/WidgetPluginOpenFile.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    ui->txtEditPluginFilePath->setAttribute(Qt::WA_MacShowFocusRect, false);
    attachImageBar(ui->imgPluginImage, ui->lblPluginImageText, ui->txtEditPluginTitle, ui->btnPluginImageEdit,
                   ui->btnTextEdit);
    connect(ui->txtEditPluginFilePath, &QLineEdit::textChanged, this, &WidgetPluginOpenFile::onFileEdited);
    connect(ui->btnPluginOpenFile, &QPushButton::clicked, this, &WidgetPluginOpenFile::selectFile);
}

WidgetPluginOpenFile::~WidgetPluginOpenFile()
{
    ui->txtEditPluginFilePath->disconnect(this);
    ui->btnPluginOpenFile->disconnect(this);
}

void WidgetPluginOpenFile::setFilePath(const QString& path)
{
    m_filePath = path;
    const QSignalBlocker quiet(ui->txtEditPluginFilePath);
    ui->txtEditPluginFilePath->setText(path);
}

void WidgetPluginOpenFile::onFileEdited(const QString& path)
{
    m_filePath = path;
    emit fileDidChange(path);
}

void WidgetPluginOpenFile::selectFile()
{
    const QString shown = ui->txtEditPluginFilePath->text();
    const QFileInfo shownInfo(shown);
    const QString folder = !shown.isEmpty() && shownInfo.exists()
        ? shownInfo.absolutePath()
        : OrvPaths::path(OrvPaths::UserDesktop);
    QFileDialog dialog(nullptr, QString(), folder, QString());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("*"));
    dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()
        || dialog.selectedFiles().first().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    emit fileDidChange(path);
    setFilePath(path);

    const QString built = buildItemImage(path);
    if (!QFileInfo::exists(built))
        return;
    removePictureFile(QString());
    setPluginIconPath(built);
    emit imageDidChange(built);
}

QString WidgetPluginOpenFile::buildItemImage(const QString& path)
{
    const QString picture = OrvDragDropStatic::saveFilenameIcon(path);
    DialogIconBuilder builder(nullptr);
    builder.setImagePath(picture);
    builder.onBuilderListChanged(DialogIconBuilder::Fit);
    builder.on_btnOk_clicked();
    const QString built = builder.getImagePath();
    OrvDragDropStatic::removePictureFile(picture);
    return built;
}

void WidgetPluginOpenFile::imageBuilt(const QString&)
{
    // The picture it replaces goes when it was one of the store's.
    removePictureFile(QString());
}

void WidgetPluginOpenFile::removePictureFile(const QString& path)
{
    OrvDragDropStatic::removePictureFile(path.isEmpty() ? currentImagePath() : path);
}
