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
    // The protocol's verbs that change what the server holds; any other verb reads.
    static const QHash<QString, QString> words = {
        {QStringLiteral("add"), QStringLiteral("保存")},       {QStringLiteral("set"), QStringLiteral("保存")},
        {QStringLiteral("save"), QStringLiteral("保存")},      {QStringLiteral("upload"), QStringLiteral("上传")},
        {QStringLiteral("change_price"), QStringLiteral("改价")}, {QStringLiteral("del"), QStringLiteral("删除")},
        {QStringLiteral("delete"), QStringLiteral("删除")},    {QStringLiteral("state"), QStringLiteral("审核")},
        {QStringLiteral("audit"), QStringLiteral("审核")},     {QStringLiteral("unaudit"), QStringLiteral("反审核")},
        {QStringLiteral("pass"), QStringLiteral("审核")},      {QStringLiteral("finish"), QStringLiteral("完成单据")},
        {QStringLiteral("cancel"), QStringLiteral("作废单据")}, {QStringLiteral("bind"), QStringLiteral("绑定")},
        {QStringLiteral("unbind"), QStringLiteral("解除绑定")},
    };
    QString verb = method;
    if (const qsizetype query = verb.indexOf(QLatin1Char('?')); query >= 0)
        verb.truncate(query);
    verb = verb.mid(verb.lastIndexOf(QLatin1Char('/')) + 1);
    verb = verb.mid(verb.lastIndexOf(QLatin1Char('.')) + 1);
    return words.value(verb);
}

PendingWrites::Scope::Scope(QString word) : m_word(std::move(word)) { instance().m_words.append(m_word); }

PendingWrites::Scope::~Scope()
{
    PendingWrites &w = instance();
    w.m_words.removeOne(m_word);
    if (w.m_words.isEmpty())
        Q_EMIT w.settled();
}
