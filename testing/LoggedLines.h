#pragma once
// The lines the process logs, of the chosen kinds, while an object of this
// class lives (one at a time); each line still reaches the handler that was
// there before.

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <initializer_list>

class LoggedLines
{
public:
    explicit LoggedLines(std::initializer_list<QtMsgType> kinds) : m_kinds(kinds)
    {
        current() = this;
        m_before = qInstallMessageHandler(&LoggedLines::handler);
    }
    ~LoggedLines()
    {
        qInstallMessageHandler(m_before);
        current() = nullptr;
    }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&m_lock);
        return m_lines;
    }
    void clear()
    {
        QMutexLocker locker(&m_lock);
        m_lines.clear();
    }
    // How many lines contain `part`.
    qsizetype count(const QString& part) const { return lines().filter(part).size(); }

private:
    static LoggedLines*& current()
    {
        static LoggedLines* c = nullptr;
        return c;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        LoggedLines* self = current();
        if (!self)
            return;
        if (self->m_kinds.contains(type)) {
            QMutexLocker locker(&self->m_lock);
            self->m_lines << text;
        }
        if (self->m_before)
            self->m_before(type, context, text);
    }

    QList<QtMsgType> m_kinds;
    QtMessageHandler m_before = nullptr;
    mutable QMutex m_lock;
    QStringList m_lines;
};
