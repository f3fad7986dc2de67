#pragma once
// The kinds of page the sweeps press actions on: every bill kind of the kinds' table (its company
// page too) and every kind of record page, each with the first route of the route table that opens
// it, found by building the route table's pages; and the ways a user reaches a page's actions.
#include "common/bill_state_of.h"
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_kind.h"
#include "mixins/record_page_state.h"
#include "pages/routes/route_table.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/detail/detail_page.h"

#include "sandbox/sandbox_server.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sweep {

// A kind of page, and the first route that opens it.
struct PageKind {
    QString name;  // the bill kind's id and title, or the record page's class
    QString route;
    bool bill = true;
    QString entity; // what the sandbox stores its records as
    bool holdsBill = true; // its records are bills, which a draft state lets change
    bool records = false;  // its goods entry panel links to the goods' records
};

inline QString billKindName(const BillKind &k) { return k.appId + QLatin1Char(' ') + k.title; }

inline RecordPageState *recordOf(Page *page)
{
    auto *d = qobject_cast<DetailPage *>(page);
    return d ? d->state() : nullptr;
}

// The button of a page's action ("add", "edit", "save", "delete", "audit") where the page shows it
// now.
inline QAbstractButton *actionOf(Page *page, const QString &key)
{
    QAbstractButton *b = nullptr;
    if (auto *g = qobject_cast<BillGoodsEditorPage *>(page))
        b = g->actionButton(key);
    else if (auto *m = qobject_cast<BillMoneyEditorPage *>(page))
        b = m->actionButton(key);
    else if (auto *d = qobject_cast<DetailPage *>(page))
        b = d->actionButton(key);
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

inline QWidget *headerControlOf(Page *page, const QString &key)
{
    if (auto *g = qobject_cast<BillGoodsEditorPage *>(page))
        return g->headerControl(key);
    if (auto *m = qobject_cast<BillMoneyEditorPage *>(page))
        return m->headerControl(key);
    return nullptr;
}

// The texts of the buttons `page` shows, for a message.
inline QString shownButtons(QWidget *page)
{
    QStringList shown;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            shown << b->text();
    return shown.join(QLatin1Char(' '));
}

// The first texts `page` shows in its labels, for a message.
inline QString shownTexts(QWidget *page, int most = 8)
{
    QStringList shown;
    for (QLabel *l : page->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().trimmed().isEmpty() && shown.size() < most)
            shown << l->text().trimmed().left(60);
    return shown.join(QLatin1Char('|'));
}

inline Row idOne()
{
    Row args = Row::object();
    args["id"] = "1";
    return args;
}

// Each route of the route table with a page, in the table's order, with its page built (and
// gone after `see`).
inline void forEachRoutePage(const std::function<void(const QString &route, Page *page)> &see)
{
    for (const routes::RouteName &r : routes::routeNames()) {
        const QString route = QString::fromLatin1(r.name);
        const routes::PageBuilder build = routes::builderFor(route);
        if (!build)
            continue;
        std::unique_ptr<Page> page(build());
        see(route, page.get());
    }
}

// Every page kind with the first route that opens it, found by building the route table's pages:
// a bill kind (its id and title) or a record page (its state's class). A bill kind of the kinds'
// table no route opens is a failure.
inline std::vector<PageKind> findPageKinds(QStringList *failures)
{
    std::vector<PageKind> out;
    std::set<QString> seen;
    forEachRoutePage([&](const QString &route, Page *page) {
        PageKind kind{{}, route, true, {}, true, false};
        if (BillCommonCore *bill = billStateOf(page)) {
            kind.name = billKindName(bill->kind());
            kind.entity = bill->kind().appId;
            kind.records = !bill->kind().recordLabel.isEmpty() && qobject_cast<BillGoodsEditorPage *>(page);
        } else if (RecordPageState *record = recordOf(page)) {
            kind.name = QString::fromLatin1(record->metaObject()->className());
            kind.bill = false;
            kind.entity = record->entityName();
            kind.holdsBill = record->holdsBill();
        }
        if (!kind.name.isEmpty() && seen.insert(kind.name).second)
            out.push_back(kind);
    });
    for (const BillKind &k : BillKinds::all()) {
        std::vector<BillKind> both{k};
        if (k.hasCompanyVariant())
            both.push_back(k.companyVariant());
        for (const BillKind &one : both)
            if (!seen.count(billKindName(one)))
                *failures << QStringLiteral("no route opens the editor of %1").arg(billKindName(one));
    }
    return out;
}

// The page kinds as a run keeps them for its programs, and back.
inline Row pageKindsRow(const std::vector<PageKind> &kinds)
{
    Row out = Row::array();
    for (const PageKind &k : kinds)
        out.push_back(Row::array({toStd(k.name), toStd(k.route), k.bill, toStd(k.entity), k.holdsBill, k.records}));
    return out;
}

inline std::vector<PageKind> pageKindsOf(const Row &row)
{
    std::vector<PageKind> out;
    for (const Row &k : row)
        out.push_back({QString::fromStdString(k[0].get<std::string>()), QString::fromStdString(k[1].get<std::string>()), k[2].get<bool>(),
                       QString::fromStdString(k[3].get<std::string>()), k[4].get<bool>(), k[5].get<bool>()});
    return out;
}

// The row of `rows` whose id is `id`; null where none is.
inline const Row *rowWithId(const Row &rows, const QString &id)
{
    for (const Row &row : rows)
        if (row.is_object() && rowText(row, "id") == id)
            return &row;
    return nullptr;
}

// The records of the data set as the sandbox started with them, put back before a case, so that
// each case meets them whatever an earlier case made of them (a deleted one, an audited one).
class DataSetRows
{
public:
    // The entity's rows as in the data set, its record 1 a draft when `draftOne`, so that it can
    // be changed, deleted and audited.
    void restore(sandbox::SandboxServer &server, const QString &entity, bool draftOne)
    {
        const std::string name = entity.toStdString();
        if (!m_asInDataSet.count(name))
            m_asInDataSet[name] = server.rows(name);
        sandbox::json rows = m_asInDataSet[name];
        if (draftOne)
            for (auto &row : rows)
                if (row.is_object() && rowText(row, "id") == QLatin1String("1"))
                    row["state"] = 0;
        server.setRows(name, rows);
    }

    // Every entity as the sandbox holds it now, taken as the data set before anything changed it.
    void takeAll(sandbox::SandboxServer &server)
    {
        for (const std::string &name : server.entityNames())
            m_all[name] = server.rows(name);
    }
    // Every entity as taken, and the record `id` of `draftOf` made a draft when one is named.
    void restoreAll(sandbox::SandboxServer &server, const QString &draftOf = {}, const QString &id = {})
    {
        for (const auto &[name, rows] : m_all)
            server.setRows(name, rows);
        if (draftOf.isEmpty())
            return;
        sandbox::json rows = server.rows(draftOf.toStdString());
        for (auto &row : rows)
            if (row.is_object() && rowText(row, "id") == id)
                row["state"] = 0;
        server.setRows(draftOf.toStdString(), rows);
    }
    // The entity whose record `id` the sandbox no longer holds as taken (gone, or audited or
    // un-audited since): where a write to it landed, `first` looked at before the others; empty
    // where none.
    QString changedAt(const sandbox::SandboxServer &server, const QString &id, const QString &first) const
    {
        std::vector<std::string> names{first.toStdString()};
        for (const auto &[name, rows] : m_all)
            if (name != names.front())
                names.push_back(name);
        for (const std::string &name : names) {
            const auto it = m_all.find(name);
            const Row *before = it == m_all.end() ? nullptr : rowWithId(it->second, id);
            if (!before)
                continue;
            const Row now = server.rows(name);
            const Row *after = rowWithId(now, id);
            if (!after || rowBool(*after, "state") != rowBool(*before, "state"))
                return QString::fromStdString(name);
        }
        return {};
    }
    // The id of the first record of `entity` as taken ("1" where it holds none): a record of the
    // kind's own (a company page's are not its plain kind's).
    QString firstId(const QString &entity) const
    {
        const auto it = m_all.find(entity.toStdString());
        if (it != m_all.end())
            for (const auto &row : it->second)
                if (row.is_object() && !rowText(row, "id").isEmpty())
                    return rowText(row, "id");
        return QStringLiteral("1");
    }

private:
    std::map<std::string, sandbox::json> m_asInDataSet;
    std::map<std::string, sandbox::json> m_all;
};

} // namespace sweep
