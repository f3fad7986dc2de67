/*
 * Supplies the texts, marks, row actions and footer of the binding list from the rows and the
 * extra data of the list's answer. The binding in use is looked up afresh whenever a row's tags
 * are built, so the mark follows the session.
 */
#include "pages/saas_user_bind/saas_user_bind_list_page.h"

#include "utils/session/app_util.h"

namespace {

// A missing or non-numeric count becomes 0, which the footer treats as nothing to tell.
int countOf(const Row &extra, const char *key)
{
    const Row &v = rowValue(extra, key);
    return v.is_number() ? static_cast<int>(v.get<double>()) : 0;
}

// The binding in use: the one the selected account set was chosen through.
QString bindingInUse()
{
    return AppUtil::accountBindInfo ? rowText(*AppUtil::accountBindInfo, "account_bind_id") : QString();
}

} // namespace

// With 8 records, max_user_count 10 and authorized_count 6 the text is "共8条记录。共有10个授权，已授权6个。"; a
// count of 0 drops its own part.
QString SaasUserBindListPageState::footerCountText() const
{
    QString text = QStringLiteral("共%1条记录。").arg(rptcount());
    const Row &extra = results().extra();
    if (const int max = countOf(extra, "max_user_count"); max > 0)
        text += QStringLiteral("共有%1个授权，").arg(max);
    if (const int authorized = countOf(extra, "authorized_count"); authorized > 0)
        text += QStringLiteral("已授权%1个。").arg(authorized);
    return text;
}

QString SaasUserBindListPageState::itemTitle(const Row &row) const
{
    return rowText(row, "bind_user_code") + QLatin1Char(' ') + rowText(row, "bind_user_name");
}

QString SaasUserBindListPageState::itemSubTitle(const Row &row) const
{
    return QStringList{QStringLiteral("姓名: ") + rowText(row, "user_name"), QStringLiteral("邮箱: ") + rowText(row, "user_email"),
                       QStringLiteral("申请时间: ") + rowText(row, "created_at")}
        .join(QLatin1Char('\n'));
}

QList<ListCardTag> SaasUserBindListPageState::itemTrailingTags(const Row &row) const
{
    QList<ListCardTag> tags;
    const QString inUse = bindingInUse();
    // The empty check keeps a row without an id from matching when no binding is in use.
    if (!inUse.isEmpty() && rowText(row, "id") == inUse) {
        ListCardTag current;
        current.text = QStringLiteral("当前使用");
        current.color = QColor(0x4C, 0xAF, 0x50);
        tags << current;
    }
    // The qualified call takes the inherited tags; each is a copy, recoloured here and placed
    // between the in-use mark and the administrator mark.
    for (ListCardTag t : ListPageStateMixin::itemTrailingTags(row)) {
        t.color = QColor(0xFF, 0x57, 0x22);
        tags << t;
    }
    if (rowIsTrue(row, "is_admin")) {
        ListCardTag admin;
        admin.text = QStringLiteral("管理员");
        tags << admin;
    }
    return tags;
}

QList<SlidableActionDesc> SaasUserBindListPageState::slidableActions(const Row &row)
{
    SlidableActionDesc email;
    email.type = QStringLiteral("email");
    email.params = rowText(row, "user_email");
    return {detailSlidableAction(row), email};
}

// Reloads without asking whether the detail changed anything.
QCoro::Task<void> SaasUserBindListPageState::detailBack() { co_await life(reloadWithOverlay()); }

SaasUserBindListPage::SaasUserBindListPage(QWidget *parent) : ListPage(new SaasUserBindListPageState, parent) {}
