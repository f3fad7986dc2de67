#include "utils/http/pending_writes.h"

#include <QCoreApplication>
#include <QHash>

PendingWrites &PendingWrites::instance()
{
    static PendingWrites *writes = [] {
        auto *w = new PendingWrites;
        w->setParent(QCoreApplication::instance());
        return w;
    }();
    return *writes;
}

QString PendingWrites::wordOf(const QString &method)
{
    // A write is a call after which the server holds something else than before: a record or a
    // bill added, changed, deleted, audited, finished or voided, a binding, a setting, a
    // password, an uploaded file, a bill's printed mark. Whoever ends the window or the session
    // must know what became of those. Calls that read, open or close a session ("login",
    // "account.select", "logout": their own pages wait for them), or ask the server to send
    // something (a mail, an export) are not writes by their verb; where the user would meet one
    // sent twice (a notice to a customer, a mail), its page puts it on the ledger itself
    // (Util::writeWait, which holds its Scope). A print job is one, held with its mark by the
    // print that sends it (its Scope, whatever printer takes it), not known by its method.
    // Decided by the method's verb, the protocol's naming of what a call does ("entity.verb");
    // the few methods whose verb does not say it are named whole. The word is the verb alone
    // ("完成", not "完成单据"): whoever names the write says what it wrote to after it.
    static const QHash<QString, QString> methods = {
        {QStringLiteral("passwd.reset"), QStringLiteral("修改密码")},
        {QStringLiteral("account_bind.admin"), QStringLiteral("修改管理员权限")},
        {QStringLiteral("bind_by_email"), QStringLiteral("绑定")},
    };
    static const QHash<QString, QString> words = {
        {QStringLiteral("print"), QStringLiteral("标记已打印")},
        {QStringLiteral("message_notify"), QStringLiteral("保存")},
        {QStringLiteral("add"), QStringLiteral("保存")},       {QStringLiteral("set"), QStringLiteral("保存")},
        {QStringLiteral("save"), QStringLiteral("保存")},      {QStringLiteral("upload"), QStringLiteral("上传")},
        {QStringLiteral("change_price"), QStringLiteral("改价")}, {QStringLiteral("del"), QStringLiteral("删除")},
        {QStringLiteral("delete"), QStringLiteral("删除")},    {QStringLiteral("state"), QStringLiteral("审核")},
        {QStringLiteral("audit"), QStringLiteral("审核")},     {QStringLiteral("unaudit"), QStringLiteral("反审核")},
        {QStringLiteral("pass"), QStringLiteral("审核")},      {QStringLiteral("finish"), QStringLiteral("完成")},
        {QStringLiteral("cancel"), QStringLiteral("作废")},    {QStringLiteral("bind"), QStringLiteral("绑定")},
        {QStringLiteral("unbind"), QStringLiteral("解除绑定")},
    };
    QString name = method;
    if (const qsizetype query = name.indexOf(QLatin1Char('?')); query >= 0)
        name.truncate(query);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (const auto whole = methods.constFind(name); whole != methods.constEnd())
        return *whole;
    return words.value(name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
}

QString PendingWrites::entityOf(const QString &method)
{
    QString entity = method;
    if (const qsizetype query = entity.indexOf(QLatin1Char('?')); query >= 0)
        entity.truncate(query);
    return entity.mid(entity.lastIndexOf(QLatin1Char('/')) + 1).section(QLatin1Char('.'), 0, 0);
}

QString PendingWrites::recordKey(const QString &method, const QString &id)
{
    if (id.isEmpty())
        return {};
    return QStringLiteral("%1（%2）").arg(entityOf(method), id);
}

QString PendingWrites::Ending::notKnownLine(bool stillOnItsWay, const QString &after) const
{
    const QString look = where.isEmpty() ? QStringLiteral("请%1查看").arg(after) : QStringLiteral("请%1到%2里查看").arg(after, where);
    const QString state = stillOnItsWay ? QStringLiteral("已发给服务器，还没有收到它的回应") : QStringLiteral("已发给服务器，但没有收到它的回应");
    return named() + QStringLiteral("：%1，可能已%2，也可能没有：%3，不要直接重做").arg(state, word, look);
}

PendingWrites::Scope::Scope(QString word, QString what)
{
    m_ending.word = std::move(word);
    m_ending.what = std::move(what);
    m_key = m_ending.what;
    m_begunClosed = !instance().refusal().isEmpty();
    instance().m_words.append(m_ending.named());
    instance().m_held.append(this);
}

PendingWrites::Scope::~Scope()
{
    PendingWrites &w = instance();
    w.m_held.removeOne(this);
    const bool onItsWay = !m_waiting && !m_standing;
    if (m_waiting)
        w.m_resends.removeOne(this);
    else if (m_standing)
        w.m_standing.removeOne(this);
    else
        w.m_words.removeOne(m_ending.named());
    for (Watch *watch : std::as_const(w.m_watches))
        watch->m_endings.append(m_ending);
    if (m_ending.kind == Ending::Kind::NoAnswer && !m_ending.toldByHolder)
        for (Unanswered *unanswered : std::as_const(w.m_unanswered))
            unanswered->m_endings.append(m_ending);
    if (onItsWay && w.m_words.isEmpty())
        Q_EMIT w.settled();
    if (m_standing && w.m_standing.isEmpty())
        Q_EMIT w.allSaid();
}

void PendingWrites::Scope::standBy()
{
    if (m_waiting || m_standing)
        return;
    PendingWrites &w = instance();
    m_standing = true;
    w.m_standing.append(this);
    w.m_words.removeOne(m_ending.named());
    if (w.m_words.isEmpty())
        Q_EMIT w.settled();
}

void PendingWrites::Scope::goOn()
{
    if (!m_standing)
        return;
    PendingWrites &w = instance();
    m_standing = false;
    w.m_standing.removeOne(this);
    w.m_words.append(m_ending.named());
}

void PendingWrites::Scope::ended(Ending::Kind kind, QString why)
{
    m_ending.kind = kind;
    m_ending.why = std::move(why);
}

void PendingWrites::Scope::awaitResend()
{
    if (m_waiting)
        return;
    PendingWrites &w = instance();
    // Standing by, it is not among the words on their way: another write of the same name may be.
    const bool wasOnItsWay = !m_standing;
    if (m_standing) {
        m_standing = false;
        w.m_standing.removeOne(this);
    } else {
        w.m_words.removeOne(m_ending.named());
    }
    m_waiting = true;
    w.m_resends.append(this);
    if (wasOnItsWay && w.m_words.isEmpty())
        Q_EMIT w.settled();
    if (!wasOnItsWay && w.m_standing.isEmpty())
        Q_EMIT w.allSaid();
}

QString PendingWrites::Scope::resendRefusal() const
{
    if (!m_resendRefusal.isEmpty())
        return m_resendRefusal;
    return instance().refusal();
}

void PendingWrites::Scope::resend()
{
    if (!m_waiting)
        return;
    PendingWrites &w = instance();
    m_waiting = false;
    w.m_resends.removeOne(this);
    w.m_words.append(m_ending.named());
}

QList<PendingWrites::Ending> PendingWrites::unsaidEndings() const
{
    QList<Ending> all;
    for (const Scope *standing : m_standing)
        if (!standing->m_ending.namedOnSignIn && !standing->m_ending.saidOverWindow)
            all.append(standing->m_ending);
    return all;
}

void PendingWrites::saidByTheWait()
{
    for (Scope *standing : std::as_const(m_standing))
        standing->m_ending.saidOverWindow = true;
}

void PendingWrites::namedByTheClose()
{
    for (Scope *write : std::as_const(m_held))
        write->m_ending.saidOverWindow = true;
}

QList<PendingWrites::Ending> PendingWrites::onItsWay() const
{
    QList<Ending> all;
    for (const Scope *write : m_held)
        if (!write->m_waiting && !write->m_standing)
            all.append(write->m_ending);
    return all;
}

bool PendingWrites::unresolved(const QString &named) const
{
    if (m_words.contains(named))
        return true;
    for (const QList<Scope *> *held : {&m_standing, &m_resends})
        for (const Scope *write : *held)
            if (write->m_ending.named() == named)
                return true;
    return false;
}

std::optional<PendingWrites::Ending> PendingWrites::unresolvedOn(const QString &thing) const
{
    if (thing.isEmpty())
        return std::nullopt;
    for (const Scope *write : m_held)
        if (write->m_key == thing)
            return write->m_ending;
    return std::nullopt;
}

PendingWrites::Watch::Watch() { instance().m_watches.append(this); }

PendingWrites::Watch::~Watch() { instance().m_watches.removeOne(this); }

QList<PendingWrites::Ending> PendingWrites::Watch::endings() const
{
    QList<Ending> all = m_endings;
    for (const Scope *standing : std::as_const(instance().m_standing))
        all.append(standing->m_ending);
    for (const Scope *waiting : std::as_const(instance().m_resends)) {
        if (const QString why = waiting->resendRefusal(); !why.isEmpty()) {
            Ending e = waiting->m_ending;
            e.kind = Ending::Kind::NotResent;
            e.why = why;
            all.append(e);
        }
    }
    return all;
}

void PendingWrites::Watch::namedOnSignIn() const
{
    for (Scope *standing : std::as_const(instance().m_standing))
        standing->m_ending.namedOnSignIn = true;
}

QStringList PendingWrites::Watch::overWindow() const
{
    QStringList words;
    const auto add = [&words](const Ending &e) {
        if (e.untold && !e.overWindow.isEmpty())
            words << e.overWindow;
    };
    for (const Ending &e : m_endings)
        add(e);
    for (const Scope *standing : std::as_const(instance().m_standing))
        add(standing->m_ending);
    return words;
}

PendingWrites::Unanswered::Unanswered() { instance().m_unanswered.append(this); }

PendingWrites::Unanswered::~Unanswered() { instance().m_unanswered.removeOne(this); }

PendingWrites::Closed::Closed(QString why)
{
    PendingWrites &w = instance();
    // A write waiting for a new session would go once this one ended, into what comes next (the
    // sign-in page, another account set): it is refused now, and said so.
    for (Scope *waiting : std::as_const(w.m_resends))
        if (waiting->m_resendRefusal.isEmpty())
            waiting->m_resendRefusal = why;
    w.m_refusals.append(std::move(why));
}

PendingWrites::Closed::~Closed() { instance().m_refusals.removeLast(); }

PendingWrites::NoNewSaves::NoNewSaves(QString why) { instance().m_saveRefusals.append(std::move(why)); }

PendingWrites::NoNewSaves::~NoNewSaves() { instance().m_saveRefusals.removeLast(); }
