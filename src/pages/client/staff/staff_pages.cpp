/*
 * Supplies the staff list with its card texts, tags and swipe actions, and the filter page with
 * its field settings. Rows of a reply pass through prepareRows first, which turns JSON texts into
 * lists; cardLines relies on that when it joins the names of shops and roles. The list page then
 * takes the finished subtitle label and recolours its last line when a member has no roles, so the
 * line order of cardLines and the page's widget code belong together. Both pages become reachable
 * through registerStaffPages.
 */
#include "pages/client/staff/staff_pages.h"

#include "pages/client/party/json_text_rows.h"
#include "pages/routes/route_table.h"
#include "utils/util.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QLabel>

// ---------------------------------------------------------------- list

void StaffListPageState::prepareRows(Rows &rows, int first, int last)
{
    PartyCommon::decodeJsonTextLists(rows, first, last, {"shops", "roles"});
}

// The roles line has to stay last, because StaffListPage recolours the last line. The shops line
// is left out when there are none: code "E01" without shops or roles gives two lines, the number
// and the note.
QString StaffListPageState::cardLines(const Row &row)
{
    QStringList lines{QStringLiteral("员工编号: ") + rowText(row, "code")};
    const QString shops = Util::listItemJoins(rowValue(row, "shops"));
    if (!shops.isEmpty())
        lines << QStringLiteral("所属店铺: ") + shops;
    const QString roles = Util::listItemJoins(rowValue(row, "roles"));
    lines << (roles.isEmpty() ? QStringLiteral("还未设置权限角色") : QStringLiteral("权限角色: ") + roles);
    return lines.join(QLatin1Char('\n'));
}

QString StaffListPageState::itemSubTitle(const Row &row) const { return cardLines(row); }

QList<ListCardTag> StaffListPageState::itemTrailingTags(const Row &row) const
{
    QList<ListCardTag> tags;
    // Compared with the boolean true itself, so a value of another kind does not earn the tag. The
    // administrator tag comes before the tags of the base list.
    if (rowValue(row, "isadmin") == Row(true)) {
        ListCardTag admin;
        admin.text = QStringLiteral("系统管理员");
        tags << admin;
    }
    tags << ListPageStateMixin::itemTrailingTags(row);
    return tags;
}

QList<SlidableActionDesc> StaffListPageState::slidableActions(const Row &row)
{
    SlidableActionDesc tel;
    tel.type = QStringLiteral("tel");
    tel.params = rowText(row, "mobile");
    SlidableActionDesc email;
    email.type = QStringLiteral("email");
    email.params = rowText(row, "email");
    return {detailSlidableAction(row), tel, email};
}

// ---------------------------------------------------------------- filter

QStringList StaffFilterPageState::formFields() const
{
    return {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("mobile"), QStringLiteral("role_name"),
            QStringLiteral("created_begin"), QStringLiteral("created_end")};
}

QHash<QString, FilterFieldSettings> StaffFilterPageState::fieldSettings() const
{
    QHash<QString, FilterFieldSettings> f;
    FilterFieldSettings code;
    code.labelText = QStringLiteral("员工编号");
    code.maxLength = 20;
    code.textCapitalization = TextCapitalization::Characters;
    f.insert(QStringLiteral("code"), code);
    FilterFieldSettings name;
    name.labelText = QStringLiteral("员工名称");
    name.maxLength = 50;
    f.insert(QStringLiteral("name"), name);
    FilterFieldSettings mobile;
    mobile.labelText = QStringLiteral("手机号码");
    mobile.maxLength = 50;
    f.insert(QStringLiteral("mobile"), mobile);
    FilterFieldSettings role;
    role.labelText = QStringLiteral("所属角色");
    // The role cannot be typed, since the filter needs an id behind the name; it is picked from
    // the role list and can be cleared.
    role.readOnly = true;
    role.clearable = true;
    Row tap = Row::object();
    // Pairs the picked role's "id" and "name" with "role_id" and "role_name". Only the name is
    // listed in formFields; the id has no visible field. The nested filter asks the role list for
    // rows with state 1.
    tap["idField"] = "role_id";
    tap["nameField"] = "role_name";
    tap["resIdField"] = "id";
    tap["resNameField"] = "name";
    tap["pageName"] = "/client_perm_role_list";
    Row filter = Row::object();
    filter["state"] = 1;
    tap["filter"] = filter;
    role.tapParams = tap;
    f.insert(QStringLiteral("role_name"), role);
    addCreatedDateFields(f);
    return f;
}

namespace {

// A member without roles has the note "还未设置权限角色" in deep orange.
class StaffListPage : public ListPage
{
public:
    StaffListPage() : ListPage(new StaffListPageState) {}

protected:
    QWidget *itemSubTitleBuilder(int index) override
    {
        QWidget *sub = ListPage::itemSubTitleBuilder(index);
        auto *label = qobject_cast<QLabel *>(sub);
        const Row &row = state()->datas()[static_cast<size_t>(index)];
        // The same test of "roles" as in cardLines, so past this point the last line is known to
        // be the note. A subtitle that is not a QLabel is handed back unchanged.
        if (!label || !Util::listItemJoins(rowValue(row, "roles")).isEmpty())
            return sub;
        QStringList lines = label->text().split(QLatin1Char('\n'));
        // The label turns to rich text below, so each line is escaped first; a shop named "A<B"
        // would otherwise be read as markup. The note is taken out before the loop and so is
        // escaped once.
        const QString note = lines.takeLast().toHtmlEscaped();
        for (QString &l : lines)
            l = l.toHtmlEscaped();
        lines << QStringLiteral("<span style=\"color:#FF5722\">%1</span>").arg(note);
        label->setTextFormat(Qt::RichText);
        // Rich text treats a newline as a mere space, so the lines are joined with a break tag
        // instead.
        label->setText(lines.join(QStringLiteral("<br>")));
        return sub;
    }
};

} // namespace

void registerStaffPages()
{
    routes::registerPage(QStringLiteral("/client_staff_list"), [] { return static_cast<Page *>(new StaffListPage); });
    routes::registerPage(QStringLiteral("/client_staff_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new StaffFilterPageState)); });
}
