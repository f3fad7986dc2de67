#pragma once
// The server calls on their way that change data (a save, an audit, a delete ...). Whoever ends
// the program or the session asks here first: a write stopped half-way leaves the user not
// knowing whether the bill was stored, which is worse than waiting for its answer.
#include <QObject>
#include <QString>
#include <QStringList>

class PendingWrites : public QObject
{
    Q_OBJECT
public:
    static PendingWrites &instance();

    // The word of what a method does when it writes ("保存", "删除", "审核" ...), empty for a
    // call that is no write (see the .cpp for what a write is). The verb is the method's last
    // part ("sale_outbound.add" -> "add"), query cut off.
    static QString wordOf(const QString &method);

    // Held for the life of one write; the last one to end emits settled().
    class Scope
    {
    public:
        explicit Scope(QString word);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QString m_word;
    };

    // While one is held no write starts: a call that would write is refused before anything of it
    // goes out, with `why` as its reason. A logout holds one from its first wait until the pages
    // have gone, so that no write begun meanwhile is cut by their going.
    class Closed
    {
    public:
        explicit Closed(QString why);
        ~Closed();
        Closed(const Closed &) = delete;
        Closed &operator=(const Closed &) = delete;
    };
    // Why writes are refused now; empty while they are not.
    QString refusal() const { return m_refusals.isEmpty() ? QString() : m_refusals.constLast(); }

    // While one is held no save begins: one pressed is refused at once, before its checks ask
    // anything, with `why`, and one already asking (a payment, the look's question) goes no
    // further once answered, as if it had been pressed then. A logout holds one from its start
    // until the pages have gone.
    class NoNewSaves
    {
    public:
        explicit NoNewSaves(QString why);
        ~NoNewSaves();
        NoNewSaves(const NoNewSaves &) = delete;
        NoNewSaves &operator=(const NoNewSaves &) = delete;
    };
    // Why a save is refused now; empty while it is not.
    QString saveRefusal() const { return m_saveRefusals.isEmpty() ? QString() : m_saveRefusals.constLast(); }

    bool any() const { return !m_words.isEmpty(); }
    // The words of the writes on their way, oldest first.
    QStringList words() const { return m_words; }

Q_SIGNALS:
    void settled();

private:
    PendingWrites() = default;
    QStringList m_words;
    QStringList m_refusals;
    QStringList m_saveRefusals;
};
