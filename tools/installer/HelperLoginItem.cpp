#include "HelperLoginItem.h"

#include "ExtensionManager.h"
#include "HomeFiles.h"
#include "OrvLoginItem.h"
#include "ToolsLayout.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace {

bool writeEntry(const QString& path, const QByteArray& text)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.commit();
}

} // namespace

HelperLoginItem::HelperLoginItem(const QString& program) : m_program(program) {}

QString HelperLoginItem::entryPath()
{
    return ToolsLayout::autostartFolder() + QLatin1Char('/') + QLatin1String(ExtensionManager::kHelperIdentifier)
           + QStringLiteral(".desktop");
}

void HelperLoginItem::remember()
{
    if (m_remembered)
        return;
    m_remembered = true;
    QFile f(entryPath());
    m_existed = QFileInfo(f.fileName()).isFile() && f.open(QIODevice::ReadOnly);
    if (m_existed) {
        m_before = f.readAll();
        m_permissions = f.permissions();
    }
}

bool HelperLoginItem::setEnabled(bool enabled)
{
    // Its folder would be another one's, or reached through a link; the
    // request fails on the same ground.
    const QString folder = ToolsLayout::autostartFolder();
    if (!ToolsLayout::layoutError().isEmpty() || !ToolsLayout::linkError({folder}).isEmpty())
        return false;
    remember();
    const QString path = entryPath();
    if (!enabled)
        return HomeFiles::removeFile(ToolsLayout::anchorOf(path), path);
    QString error;
    return HomeFiles::makeFolders(ToolsLayout::anchorOf(folder), folder, &m_made, &error)
           && writeEntry(path, OrvLoginItem::entryText(m_program));
}

void HelperLoginItem::restore()
{
    if (!m_remembered)
        return;
    const QString path = entryPath();
    if (m_existed) {
        QFile f(path);
        if (!(f.open(QIODevice::ReadOnly) && f.readAll() == m_before) && writeEntry(path, m_before))
            QFile::setPermissions(path, m_permissions);
    } else if (QFileInfo::exists(path)) {
        HomeFiles::removeFile(ToolsLayout::anchorOf(path), path);
    }
    HomeFiles::removeEmptyFolders(ToolsLayout::anchorOf(ToolsLayout::autostartFolder()), m_made);
    m_made.clear();
}
