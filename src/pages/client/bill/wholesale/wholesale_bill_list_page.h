#pragma once
// The wholesale bill list ("/client_wholesale_bill_list", 批发开单): the sales outbound,
// distribution, return, receipt and receivable fee bills in one grid, by bill (按批次查,
// "wholesale_bill.list") or by goods line (按明细查, "wholesale_bill_by_goods.list"). A list
// framework page without header items or search, always a grid, that asks nothing until 查询;
// the header under the title holds the query-type switch, the filter panel, 查询 and 清空. Each
// row opens its kind's editor; the add menu starts a new bill of one of the five kinds.
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

#include <QDate>
#include <QMap>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

class WholesaleBillListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    // A bill kind or state of the two check dialogs.
    struct Choice {
        QString id;
        QString name;
        bool checked = false;
    };
    // A picked party of the filter (warehouse, customer, salesman): the name shown and its id.
    struct Party {
        QString name;
        QString id;
    };

    WholesaleBillListPageState();

    QString appId() const override { return QStringLiteral("wholesale_bill"); }
    QString nodeAppId() const override { return QStringLiteral("app_wholesale_bill"); }
    QString title() const override { return QStringLiteral("批发开单"); }
    QString listApiUrl() const override;
    Row defaultDropDownHeaderItemsData() const override { return Row::array(); }
    bool autoReload() const override { return false; }
    bool showSearchBar() const override { return false; }
    bool showsOrderBar() const override { return false; }
    bool offersAdd() const override { return false; } // the add menu stands in its place
    QStringList rowColorStates() const override;
    bool canShowMoney() const override;
    QString columnRight(const QString &field) const override;
    QString detailPageName() const override { return m_detailRoute; }
    bool coloursByStateCode() const override { return true; }
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<bool> beforeReload() override;
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;
    // Each row opens the editor of its bill kind.
    bool hasRecordPage() const override { return true; }
    QString itemTitle(const Row &row) const override;
    QString draftLabel() const override { return QStringLiteral("未审核"); }

    // The editor route of a bill kind; empty for any other kind ("-other-" included).
    static QString routeOfKind(const QString &billType);
    // The add menu: (name, route) in the order offered.
    static QList<QPair<QString, QString>> newBillEntries();
    bool canAddBill() const;
    // Opens a new bill of the menu entry's route; the list does not reload after it.
    QCoro::Task<void> startNewBill(QString route);

    void repaint() { emitChanged(); }

    // ---- query type and filter ----
    int queryType() const { return m_queryType; }
    // 按批次查 (0) / 按明细查 (1): the grid, totals and count are emptied, the panel shown; no query.
    void setQueryType(int type);
    bool showFilterPanel = true;
    // Bumped when the typed fields are emptied from outside (清空), so the panel is built anew.
    int filterGeneration = 0;
    QString billCode, goodsCode, goodsName, remark;
    QString beginDate, endDate;
    Party warehouse, customer, salesman;
    // The kinds of the current query type, and the states.
    QList<Choice> &billTypes() { return m_queryType == 1 ? m_goodsBillTypes : m_allBillTypes; }
    const QList<Choice> &billTypes() const { return m_queryType == 1 ? m_goodsBillTypes : m_allBillTypes; }
    QList<Choice> &billStates() { return m_billStates; }
    QString billTypesText() const;
    QString billStatesText() const;
    // The filter the next query sends.
    Row queryFilter() const;
    // 清空: every text and id empty, every kind (of the current type) and state unticked; no query.
    void clearFilter();
    // 查询, behind the overlay; a failure is shown.
    QCoro::Task<void> query();

    // ---- pickers and dialogs ----
    // "warehouse", "customer", "salesman": the picker of the field; a record picked fills it.
    QCoro::Task<void> selectParty(QString field);
    void clearParty(const QString &field);
    // "begin", "end": the date picker from the field's date (today when none).
    QCoro::Task<void> selectDate(QString field);
    QCoro::Task<void> selectBillTypes();
    QCoro::Task<void> selectBillStates();
    // Whether ticked kinds may be taken: 销售出库 and 仓库配货 never together (a toast says so).
    static bool acceptsBillTypes(const Rows &ticked);
    std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)> dateChooser;

private:
    Party *party(const QString &field);

    int m_queryType = 0;
    QList<Choice> m_allBillTypes;
    QList<Choice> m_goodsBillTypes;
    QList<Choice> m_billStates;
    QString m_detailRoute;
};

class WholesaleBillListPage : public ListPage
{
    Q_OBJECT
public:
    explicit WholesaleBillListPage(QWidget *parent = nullptr);

    WholesaleBillListPageState *wholesale() const { return m_wholesale; }
    QWidget *headerTopExtraWidget() override;
    QString headerSignature() const override;

    // The header's controls (tests and screenshots).
    QPushButton *toolButton(const QString &key) const; // "byBill", "byGoods", "query", "clear"
    QToolButton *panelToggle() const { return m_toggle; }
    QWidget *filterPanel() const { return m_panel; }
    // A field of the panel by its label, nullptr when not shown.
    QLineEdit *field(const QString &label) const;
    QToolButton *addMenuButton() const { return m_addMenu; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshAddMenu();

    WholesaleBillListPageState *m_wholesale;
    QWidget *m_header = nullptr;
    QWidget *m_panel = nullptr;
    QToolButton *m_toggle = nullptr;
    QToolButton *m_addMenu = nullptr;
    QMap<QString, QPushButton *> m_tools;
    QMap<QString, QLineEdit *> m_fields;
};
