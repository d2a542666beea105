#pragma once
// The test X client (ORV_TEST_XCLIENT, given by orv_add_x11_test).
//
// startXClient starts it with its arguments and waits for its first line
// ("ready" once it holds the focus, "owned" once it owns the clipboard, ...).
// Empty when that line came, otherwise what went wrong.

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

inline QString startXClient(QProcess& client, const QStringList& arguments, const QByteArray& firstLine, int lineMs)
{
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(ORV_TEST_XCLIENT), arguments);
    if (!client.waitForStarted(5000))
        return QStringLiteral("the X client did not start");
    if (!client.waitForReadyRead(lineMs))
        return QStringLiteral("the X client wrote nothing within %1 ms").arg(lineMs);
    const QByteArray line = client.readLine().trimmed();
    if (line != firstLine)
        return QStringLiteral("the X client wrote \"%1\", not \"%2\"")
            .arg(QString::fromUtf8(line), QString::fromUtf8(firstLine));
    return {};
}

// Another program loads a whole keyboard mapping on the display: the
// client's --keymap ("us", "swap-aq", "azerty"), or "setxkbmap:<layout>",
// setxkbmap with that XKB layout ("fr", "de"). Empty once the server has
// it, otherwise what went wrong.
inline QString loadXKeymap(const QString& layout)
{
    QProcess loader;
    loader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString xkb = QStringLiteral("setxkbmap:");
    const bool setxkbmap = layout.startsWith(xkb);
    if (setxkbmap)
        loader.start(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout.mid(xkb.size())});
    else
        loader.start(QStringLiteral(ORV_TEST_XCLIENT), {QStringLiteral("--keymap"), layout});
    if (!loader.waitForFinished(10000))
        return QStringLiteral("the keymap %1 was not loaded within 10 s (%2)").arg(layout, loader.errorString());
    const QByteArray said = loader.readAll().trimmed();
    if (loader.exitStatus() != QProcess::NormalExit || loader.exitCode() != 0 || (!setxkbmap && said != "loaded"))
        return QStringLiteral("the keymap %1 was not loaded (status %2, \"%3\")")
            .arg(layout)
            .arg(loader.exitCode())
            .arg(QString::fromUtf8(said));
    return {};
}
