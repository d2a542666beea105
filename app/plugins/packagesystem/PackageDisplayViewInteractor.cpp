#include "plugins/packagesystem/PackageDisplayViewInteractor.h"

#include "plugins/UnsupportedFace.h"
#include "plugins/packagesystem/PackageDisplayView.h"
#include "plugins/packagesystem/PackageSystemLog.h"

#include "widgets/IconViewGrabber.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QSize>
#include <QtWidgets/QWidget>

PackageDisplayViewInteractor::Entry::Entry(PackageDisplayView* faceView, IUnsupportedFace* unsupported)
    : face(faceView), placeholder(unsupported), placeholderWidget(unsupported->widget())
{
}

PackageDisplayViewInteractor::Entry::~Entry()
{
    // The placeholder may be the face's child: it goes first.
    if (placeholderWidget)
        delete placeholder;
    delete face.data();
}

PackageDisplayViewInteractor::PackageDisplayViewInteractor() = default;

PackageDisplayViewInteractor::~PackageDisplayViewInteractor() = default;

bool PackageDisplayViewInteractor::contains(const QString& uuid) const
{
    return m_entries.count(uuid) != 0;
}

int PackageDisplayViewInteractor::viewWillAppear(const QString& uuid, int w, int h)
{
    qCDebug(lcPackageSystem) << "int PackageDisplayViewInteractor::viewWillAppear(const QString &, int, int)" << uuid
                             << w << h;
    auto entry = std::make_unique<Entry>(new PackageDisplayView(w, h, nullptr), UnsupportedFace::make());
    entry->placeholder->changeIconSize(QSize(w, h));
    // A second call for the same uuid keeps the first entry; the new one is
    // deleted here with its widgets.
    m_entries.emplace(uuid, std::move(entry));
    return 0;
}

int PackageDisplayViewInteractor::viewWillDisappear(const QString& uuid)
{
    auto it = m_entries.find(uuid);
    if (it == m_entries.end())
        return 0;
    Entry& entry = *it->second;
    for (QWidget* widget : {static_cast<QWidget*>(entry.placeholderWidget.data()),
                            static_cast<QWidget*>(entry.face.data())}) {
        if (!widget)
            continue;
        widget->hide();
        widget->setParent(nullptr);
    }
    m_entries.erase(it);
    return 0;
}

QWidget* PackageDisplayViewInteractor::requestDisplayView(const QString& uuid) const
{
    auto it = m_entries.find(uuid);
    if (it == m_entries.end()) {
        qCCritical(lcPackageSystem) << "QWidget *PackageDisplayViewInteractor::requestDisplayView(const QString &)"
                                    << "Should not show this !!" << uuid;
        return nullptr;
    }
    const Entry& entry = *it->second;
    if (entry.suspended)
        return entry.placeholderWidget.data();
    return entry.face.data();
}

PackageDisplayView* PackageDisplayViewInteractor::activeFace(const QString& uuid) const
{
    auto it = m_entries.find(uuid);
    if (it == m_entries.end() || it->second->suspended)
        return nullptr;
    return it->second->face.data();
}

int PackageDisplayViewInteractor::changeOverlay(const QString& uuid, const QPixmap& pixmap)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->setOverlayPixmap(pixmap);
    return 0;
}

int PackageDisplayViewInteractor::hideOverlay(const QString& uuid)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->hideOverlay();
    return 0;
}

int PackageDisplayViewInteractor::changeIconPath(const QString& uuid, const QString& path)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->setIconAsset(path);
    return 0;
}

int PackageDisplayViewInteractor::changeIconPixmap(const QString& uuid, const QPixmap& pixmap)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->setIconPixmap(pixmap);
    return 0;
}

int PackageDisplayViewInteractor::changeTitle(const QString& uuid, const QString& title)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->setIconTitle(title);
    return 0;
}

int PackageDisplayViewInteractor::changeStateIcon(const QString& uuid, const QString& title, const QString& path)
{
    if (PackageDisplayView* face = activeFace(uuid)) {
        face->setIconTitle(title);
        face->setIconAsset(path);
    }
    return 0;
}

int PackageDisplayViewInteractor::changeStatePixmap(const QString& uuid, const QString& title, const QPixmap& pixmap)
{
    if (PackageDisplayView* face = activeFace(uuid)) {
        face->setIconTitle(title);
        face->setIconPixmap(pixmap);
    }
    return 0;
}

int PackageDisplayViewInteractor::keyPressEffect(const QString& uuid, const QPixmap& pixmap)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->setKeyPressEffect(pixmap);
    return 0;
}

int PackageDisplayViewInteractor::invalidEffect(const QString& uuid, const QPixmap& pixmap)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->setInvalidEffect(pixmap);
    return 0;
}

int PackageDisplayViewInteractor::inactiveEffect(const QString& uuid, const QPixmap& pixmap)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->setInactiveEffect(pixmap);
    return 0;
}

int PackageDisplayViewInteractor::clearEffect(const QString& uuid)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->clearEffect();
    return 0;
}

void PackageDisplayViewInteractor::changeFontAttribute(const QString& uuid, const KxDisplayViewAttribute& attribute)
{
    if (PackageDisplayView* face = activeFace(uuid))
        face->adjustView(attribute);
}

void PackageDisplayViewInteractor::suspendView(const QString& uuid)
{
    auto it = m_entries.find(uuid);
    if (it == m_entries.end())
        return;
    Entry& entry = *it->second;
    entry.suspended = true;
    QWidget* placeholder = entry.placeholderWidget.data();
    // Without its face (destroyed with a host) the placeholder stays hidden
    // rather than becoming a window of its own.
    if (!placeholder || !entry.face)
        return;
    if (placeholder->parentWidget() != entry.face) {
        placeholder->setParent(entry.face);
        placeholder->move(0, 0);
        placeholder->raise();
    }
    placeholder->show();
}

void PackageDisplayViewInteractor::resumeView(const QString& uuid)
{
    auto it = m_entries.find(uuid);
    if (it == m_entries.end())
        return;
    Entry& entry = *it->second;
    entry.suspended = false;
    if (entry.placeholderWidget)
        entry.placeholderWidget->hide();
}

QPixmap PackageDisplayViewInteractor::captureView(const QString& uuid) const
{
    PackageDisplayView* face = activeFace(uuid);
    if (!face)
        return QPixmap();
    return IconViewGrabber::getCurrentView(face);
}
