#include "OrvDesktopOpener.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>

Q_LOGGING_CATEGORY(lcOpener, "orv.platform.opener")

namespace {

const QString kOpener = QStringLiteral("xdg-open");

} // namespace

bool OrvDesktopOpener::openUrl(const QUrl& url)
{
    if (url.isEmpty()) {
        qCWarning(lcOpener) << "[OrvDesktopOpener][openUrl] empty address";
        return false;
    }
    // A local file goes as its path, every other address as its full text.
    const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    const QString program = QStandardPaths::findExecutable(kOpener);
    if (program.isEmpty()) {
        qCWarning(lcOpener) << "[OrvDesktopOpener][openUrl] cannot open" << argument << ":" << kOpener
                            << "is not installed";
        return false;
    }
    qint64 pid = 0;
    if (!QProcess::startDetached(program, {argument}, QString(), &pid)) {
        qCWarning(lcOpener) << "[OrvDesktopOpener][openUrl] cannot open" << argument << ":" << program
                            << "did not start";
        return false;
    }
    qCDebug(lcOpener) << "[OrvDesktopOpener][openUrl]" << argument << "handed to" << program << "pid" << pid;
    return true;
}
