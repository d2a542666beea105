#include "HelperLoginItem.h"

#include "ExtensionManager.h"
#include "OrvLoginItem.h"
#include "ToolsLayout.h"

namespace {

QString anchor()
{
    return ToolsLayout::anchorOf(ToolsLayout::autostartFolder());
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
    HomeFiles::readEntry(anchor(), entryPath(), &m_before);
}

bool HelperLoginItem::setEnabled(bool enabled)
{
    m_error.clear();
    // Its folder would be another one's, or reached through a link; the
    // request fails on the same ground.
    const QString folder = ToolsLayout::autostartFolder();
    m_error = ToolsLayout::layoutError();
    if (m_error.isEmpty())
        m_error = ToolsLayout::linkError({folder});
    if (!m_error.isEmpty())
        return false;
    remember();
    const QString path = entryPath();
    if (!enabled)
        return HomeFiles::removeFile(anchor(), path, &m_error);
    return HomeFiles::makeFolders(anchor(), folder, &m_made, &m_error)
           && HomeFiles::writeFile(anchor(), path, OrvLoginItem::entryText(m_program), 0644, &m_error);
}

void HelperLoginItem::restore()
{
    if (!m_remembered)
        return;
    const QString path = entryPath();
    HomeFiles::Entry now;
    QString ignored;
    if (HomeFiles::readEntry(anchor(), path, &now) == HomeFiles::Reach::Reached) {
        switch (m_before.kind) {
        case HomeFiles::Entry::File:
            if (now.kind != HomeFiles::Entry::File || now.bytes != m_before.bytes || now.mode != m_before.mode)
                HomeFiles::writeFile(anchor(), path, m_before.bytes, m_before.mode, &ignored);
            break;
        case HomeFiles::Entry::Link:
            if (now.kind == HomeFiles::Entry::Nothing)
                HomeFiles::makeLink(anchor(), path, m_before.target, &ignored);
            break;
        case HomeFiles::Entry::Nothing:
            if (now.kind == HomeFiles::Entry::File)
                HomeFiles::removeFile(anchor(), path, &ignored);
            break;
        case HomeFiles::Entry::Other: break;
        }
    }
    HomeFiles::removeEmptyFolders(anchor(), m_made);
    m_made.clear();
}
