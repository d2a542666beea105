#pragma once
// The key faces of placed package widgets, one per instance uuid, each with a
// placeholder face (UnsupportedFace) that covers it while the entry is
// suspended (its package is gone). Operations on an unknown uuid do nothing
// and answer their neutral value; the change and effect operations also do
// nothing while the entry is suspended. The faces are made without parent;
// the interactor owns and deletes them, whoever hosts them meanwhile.
// GUI thread only.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <map>
#include <memory>

class IUnsupportedFace;
class KxDisplayViewAttribute;
class PackageDisplayView;
class QWidget;

class PackageDisplayViewInteractor
{
public:
    PackageDisplayViewInteractor();
    ~PackageDisplayViewInteractor();
    PackageDisplayViewInteractor(const PackageDisplayViewInteractor&) = delete;
    PackageDisplayViewInteractor& operator=(const PackageDisplayViewInteractor&) = delete;

    bool contains(const QString& uuid) const;
    // A face of span w x h and its placeholder; a uuid that has an entry
    // keeps it (the new widgets are deleted). Always 0.
    int viewWillAppear(const QString& uuid, int w, int h);
    // Hides, detaches and deletes both widgets of the entry. Always 0.
    int viewWillDisappear(const QString& uuid);
    // The placeholder while suspended, else the face; null for no entry.
    QWidget* requestDisplayView(const QString& uuid) const;

    int changeOverlay(const QString& uuid, const QPixmap& pixmap);
    int hideOverlay(const QString& uuid);
    int changeIconPath(const QString& uuid, const QString& path);
    int changeIconPixmap(const QString& uuid, const QPixmap& pixmap);
    int changeTitle(const QString& uuid, const QString& title);
    int changeStateIcon(const QString& uuid, const QString& title, const QString& path);
    int changeStatePixmap(const QString& uuid, const QString& title, const QPixmap& pixmap);
    int keyPressEffect(const QString& uuid, const QPixmap& pixmap);
    int invalidEffect(const QString& uuid, const QPixmap& pixmap);
    int inactiveEffect(const QString& uuid, const QPixmap& pixmap);
    int clearEffect(const QString& uuid);
    void changeFontAttribute(const QString& uuid, const KxDisplayViewAttribute& attribute);

    void suspendView(const QString& uuid);
    void resumeView(const QString& uuid);
    // The face rendered into a transparent picture; null when suspended or
    // unknown.
    QPixmap captureView(const QString& uuid) const;

private:
    struct Entry
    {
        Entry(PackageDisplayView* face, IUnsupportedFace* placeholder);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        // Guarded: a host that is destroyed with a hosted widget takes it along.
        QPointer<PackageDisplayView> face;
        IUnsupportedFace* placeholder;
        QPointer<QWidget> placeholderWidget;
        bool suspended = false;
    };

    // The face of an entry that may change now: not suspended, still alive.
    PackageDisplayView* activeFace(const QString& uuid) const;

    std::map<QString, std::unique_ptr<Entry>> m_entries;
};
