#pragma once
// Calls kept for a page that is made later, run in order once it exists.
// Each call has a key: set() keeps only the newest call of its key (a value
// that replaces the last one: a name, a state), moved to the end; add() keeps
// every call unless the newest one kept has the same key (a row appended, a
// mark on the rows there are). drop() forgets the calls whose key begins with
// a prefix (a list emptied forgets its rows). So what is kept stays bounded by
// the state it describes, however often it changes while the page waits.

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <utility>

class UiDeferredCalls
{
public:
    void set(const QString& key, std::function<void()> call)
    {
        for (qsizetype i = 0; i < m_calls.size(); ++i) {
            if (m_calls.at(i).first == key) {
                m_calls.removeAt(i);
                break;
            }
        }
        m_calls.append({key, std::move(call)});
    }

    void add(const QString& key, std::function<void()> call)
    {
        if (!m_calls.isEmpty() && m_calls.constLast().first == key)
            m_calls.last().second = std::move(call);
        else
            m_calls.append({key, std::move(call)});
    }

    void drop(const QString& prefix)
    {
        m_calls.removeIf([&prefix](const Entry& e) { return e.first.startsWith(prefix); });
    }

    // Runs the calls in order and forgets them; a call may keep new ones
    // (they run after the ones already kept).
    void run()
    {
        while (!m_calls.isEmpty()) {
            const Entry e = m_calls.takeFirst();
            e.second();
        }
    }

    qsizetype size() const { return m_calls.size(); }

private:
    using Entry = std::pair<QString, std::function<void()>>;
    QList<Entry> m_calls;
};
