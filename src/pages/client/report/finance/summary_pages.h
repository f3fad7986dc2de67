#pragma once
// The receivable and payable summaries: one list page over ListPageStateMixin, declared three
// times (receivable, company receivable, payable). Their own header of labelled fields (company,
// customer or supplier, two dates) replaces the framework's bars; nothing is asked until "查询"
// (or the route's "auto_reload"); a row opens its party's statement on the summary's dates.
#include "mixins/list_page_state_mixin.h"

#include <QDate>
#include <QPair>
#include <functional>

class TextEditingController;

struct SummaryDecl {
    QString route;
    QString entity;          // names the list method, "app_id" and the permission app
    QString title;
    bool company = false;    // the company variant: a company must be chosen
    QString partyLabel;      // "客户" or "供应商"
    QString partyRoute;      // the party's picker
    QString partyKey;        // "customer" or "supplier": <key>_id, <key>_code, <key>_name
    QString statementRoute;  // what a row opens
    // The card's lines: label and row field, left then right column per line; day counts (no
    // number default) are marked by a field ending in "_days".
    QList<QPair<QString, QString>> cardFields;
    QString currentLabel;    // the footer's two totals
    QString endLabel;
};

SummaryDecl receivableSumDecl(bool company);
SummaryDecl payableSumDecl();

class SummaryPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit SummaryPageState(SummaryDecl decl, QObject *parent = nullptr);

    const SummaryDecl &decl() const { return m_decl; }

    QString appId() const override { return m_decl.entity; }
    QString title() const override { return m_decl.title; }
    bool offersAdd() const override { return false; }
    bool showSearchBar() const override { return false; }
    Row defaultDropDownHeaderItemsData() const override { return Row::array(); }
    bool autoReload() const override { return m_autoReload; }
    QString itemTitle(const Row &row) const override;
    bool itemIsDraft(const Row &row) const override
    {
        Q_UNUSED(row);
        return false;
    }
    QList<SlidableActionDesc> slidableActions(const Row &row) override
    {
        Q_UNUSED(row);
        return {};
    }

    // ---- the header's fields ----
    TextEditingController *companyField() const { return m_companyField; }
    TextEditingController *partyField() const { return m_partyField; }
    TextEditingController *beginField() const { return m_beginField; }
    TextEditingController *endField() const { return m_endField; }
    const QString &companyId() const { return m_companyId; }
    const QString &partyId() const { return m_partyId; }
    // The pickers: a chosen record fills the field and the id; none changes nothing.
    QCoro::Task<void> pickCompany();
    QCoro::Task<void> pickParty();
    // The date fields' picker (1900-01-01 to 9999-12-31, from the field's date or today); the view
    // hands its calendar in.
    std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)> dateChooser;
    QCoro::Task<void> pickDate(bool begin);
    // "清空数据" of the fields.
    void clearCompany();
    void clearParty();

    // ---- what the cards and the footer show ----
    // Per line: left and right text ("上期应收:" and the value), amounts as received, 0 when absent,
    // day counts empty when absent.
    QList<QPair<QString, QString>> cardTexts(const Row &row) const;
    // "记录数: " + count, then the two totals with thousands separators; empty below one row.
    QStringList footerTexts() const;

    // An empty date field leaves its key out: the summary runs from the first or to the last day.
    Row getRequestFilter() const override;
    // A row opens its party's statement over what the summary showed: the company and the dates
    // of the query the rows came from (an open end as the date pickers' first or last day; no
    // dates at all as 全部), whatever the fields say by now.
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;
    bool hasRecordPage() const override { return true; }

protected:
    void commonInitState(const Row &args) override;
    QCoro::Task<bool> beforeReload() override;

private:
    QCoro::Task<std::optional<Row>> pick(QString route, QString selectedId);

    SummaryDecl m_decl;
    bool m_autoReload = false;
    // What the last query asked for.
    struct Queried {
        QString companyId;
        QString companyName;
        QString begin;
        QString end;
    };
    Queried m_queried;
    QString m_companyId;
    QString m_partyId;
    TextEditingController *m_companyField;
    TextEditingController *m_partyField;
    TextEditingController *m_beginField;
    TextEditingController *m_endField;
};

class ListPage;
ListPage *makeSummaryPage(const SummaryDecl &decl);
void registerSummaryPages();
