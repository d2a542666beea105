#include "frame/SystemImageBarPanel.h"

#include "widgets/IconBuilder.h"
#include "OrvPaths.h"
#include "widgets/KxDisplayViewLabelHandler.h"
#include "widgets/KxDisplayViewMenu.h"
#include "widgets/KxDisplayViewTextSetting.h"
#include "widgets/OrvMixerHelper.h"
#include "widgets/OrvPictureFile.h"
#include "widgets/OrvStyleSheet.h"

#include <QtCore/QFileInfo>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// 150 / 108, the face's aspect ratio.
constexpr double kFaceRatio = 1.3888888;
const QString kPreviewStyle = QStringLiteral("border:0px;background-color:#00000000;");

} // namespace

SystemImageBarPanel::SystemImageBarPanel(QWidget* parent) : PropertyLostDelegates(parent) {}

SystemImageBarPanel::~SystemImageBarPanel()
{
    if (m_movie)
        m_movie->stop();
    if (m_editor)
        m_editor->disconnect();
    if (m_menu)
        m_menu->disconnect();
}

void SystemImageBarPanel::attachImageBar(QLabel* preview, QLabel* previewTitle, QLineEdit* titleField,
                                         QPushButton* imageEdit, QPushButton* textEdit)
{
    m_preview = preview;
    m_previewTitle = previewTitle;
    m_titleField = titleField;
    m_imageEdit = imageEdit;
    m_textEdit = textEdit;
    m_titleField->setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(m_titleField, &QLineEdit::textEdited, this, &SystemImageBarPanel::onTitleEdited);
    connect(m_imageEdit, &QPushButton::clicked, this, &SystemImageBarPanel::onImageEditClicked);
    m_editor = new KxDisplayViewTextSetting(this);
    m_menu.reset(KxDisplayViewMenu::host(m_textEdit, m_editor, this));
    connect(m_editor, &KxDisplayViewTextSetting::viewAttributeChanged, this,
            [this](const KxDisplayViewAttribute& attribute) {
                m_viewAttribute = attribute;
                emit viewAttributeChanged(attribute);
            });
}

void SystemImageBarPanel::setPluginTitle(const QString& title)
{
    m_titleField->setText(title);
    m_previewTitle->setText(title);
}

QSize SystemImageBarPanel::movieSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QSize(kPreviewWidth, kPreviewHeight);
    const double ratio = double(width) / double(height);
    if (ratio > kFaceRatio)
        return QSize(kPreviewWidth, int(double(height) * kPreviewWidth / width));
    if (ratio < kFaceRatio)
        return QSize(int(double(width) * kPreviewHeight / height), kPreviewHeight);
    return QSize(kPreviewWidth, kPreviewHeight);
}

void SystemImageBarPanel::showPreview(const QString& path)
{
    if (QFileInfo::exists(path)) {
        // A path that names no picture file falls to the still picture,
        // which is then none. The movie plays the bytes read
        // (OrvPictureFile).
        const OrvPictureFile gif =
            QFileInfo(path).suffix() == QLatin1String("gif") ? OrvPictureFile::read(path) : OrvPictureFile();
        if (gif.isNull()) {
            if (m_movie)
                m_movie->stop();
            // (Taking a movie away clears the picture too.)
            if (m_preview->movie())
                m_preview->setMovie(nullptr);
            const QSize size(150, 108);
            QImage face = OrvMixerHelper::fittedPicture(path, size);
            if (face.isNull())
                face = OrvMixerHelper::transparentCanvas(size, QImage::Format_Invalid);
            m_preview->setScaledContents(true);
            OrvMixerHelper::showPicture(m_preview, face);
        } else {
            if (!m_movie)
                m_movie = std::make_unique<QMovie>();
            m_movie->stop();
            m_movie->setCacheMode(QMovie::CacheNone);
            gif.playIn(m_movie.get());
            const QSize size = gif.size();
            m_movie->setScaledSize(movieSize(size.width(), size.height()));
            m_preview->setScaledContents(false);
            m_preview->setMovie(m_movie.get());
            m_movie->start();
        }
    }
    OrvStyleSheet::set(m_preview, kPreviewStyle);
}

void SystemImageBarPanel::setPluginIconPath(const QString& path)
{
    m_imagePath = path;
    showPreview(path);
}

void SystemImageBarPanel::setActionModeState()
{
    m_imageEdit->hide();
    m_titleField->setReadOnly(true);
    m_textEdit->hide();
}

void SystemImageBarPanel::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_viewAttribute = attribute;
    if (m_viewAttribute.family.isEmpty())
        m_viewAttribute.family = font().family();
    m_editor->setViewAttribute(m_viewAttribute);
}

void SystemImageBarPanel::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyPropertyWidgetLabel(m_previewTitle, 144, attribute);
}

void SystemImageBarPanel::onTitleEdited(const QString& title)
{
    m_previewTitle->setText(title);
    emit titleDidChange(title);
}

void SystemImageBarPanel::onImageEditClicked()
{
    IconBuilder builder;
    const int choice = builder.showIconEditMenu(m_imageEdit->mapFromGlobal(QPoint(0, 0)));
    if (choice == 1) {
        emit buildIcon();
        return;
    }
    if (choice != 0)
        return;
    QString folder = OrvPaths::path(OrvPaths::UserPictures);
    emit iconFolderChanging(folder);
    const QString file =
        QFileDialog::getOpenFileName(this, tr("LAB_FILTER_IMAGE_SELECT"), folder,
                                     tr("LAB_FILTER_IMAGE_FILES") + QStringLiteral("(*.jpg *.png *.gif)"));
    if (file.isEmpty())
        return;
    emit iconFolderChanged(QFileInfo(file).absolutePath());
    const QString built = builder.getOpenFileName(file);
    if (!QFileInfo::exists(built))
        return;
    showPreview(built);
    imageBuilt(built);
    m_imagePath = built;
    emit imageDidChange(built);
}

void SystemImageBarPanel::imageBuilt(const QString&) {}
