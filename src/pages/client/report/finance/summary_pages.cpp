/*
 * Builds the receivable and payable summary reports, which differ by their SummaryDecl: one state
 * class and one page class serve them all. The state turns its company, party and date fields into
 * a request filter, and keeps a copy of the query values when a reload is let through. The page
 * draws the state's texts as cards, header and footer, and sends taps on the fields back to the
 * state's pickers. Opening a row passes the copied query values, not the present field contents,
 * to the matching statement page, so the statement covers the period the rows were asked for.
 */
#include "pages/client/report/finance/summary_pages.h"

#include "pages/routes/route_table.h"
#include "utils/clock.h"
#include "utils/http/app_error.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/client_config.h"
#include "utils/tasks.h"
#include "utils/text/text_editing_controller.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/field_text_field.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/list/list_page.h"
#include "widgets/wrap_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both to write the date fields and to parse them again in pickDate. The same text goes
// unchanged into the request filter and the statement's arguments.
const QString kDay = QStringLiteral("yyyy-MM-dd");

// Joins the declaration's key with a suffix, so "customer" and "_id" give "customer_id". Rows,
// filter and statement arguments all use names built this way.
QString partyKey(const SummaryDecl &d, const char *suffix) { return d.partyKey + QString::fromLatin1(suffix); }

} // namespace

// Both variants read the same entity and show the same columns. The flag changes the route, the
// title and the statement opened, and makes the page show a company field that must be filled
// before a query.
SummaryDecl receivableSumDecl(bool company)
{
    SummaryDecl d;
    d.route = company ? QStringLiteral("/client_rpt_company_receivable_sum_page") : QStringLiteral("/client_rpt_receivable_sum_page");
    d.entity = QStringLiteral("rpt_receivable_sum");
    d.title = company ? QStringLiteral("公司应收汇总") : QStringLiteral("应收汇总报表");
    d.company = company;
    d.partyLabel = QStringLiteral("客户");
    d.partyRoute = QStringLiteral("/customer_list");
    d.partyKey = QStringLiteral("customer");
    d.statementRoute = company ? QStringLiteral("/client_company_receivable_check") : QStringLiteral("/client_receivable_check");
    // Order matters: cardTexts puts neighbours on one line, here begin with current, received with
    // end, and the two day counts together. Keep the colon in the labels, as valueLabel splits the
    // text there, and the "_days" ending in the keys, which decides how a null is shown.
    d.cardFields = {{QStringLiteral("上期应收:"), QStringLiteral("begin_amount")},
                    {QStringLiteral("本期应收:"), QStringLiteral("current_amount")},
                    {QStringLiteral("本期回款:"), QStringLiteral("received_amount")},
                    {QStringLiteral("累计应收:"), QStringLiteral("end_amount")},
                    {QStringLiteral("未拿货天数:"), QStringLiteral("nonaccess_days")},
                    {QStringLiteral("未回款天数:"), QStringLiteral("nonreceipt_days")}};
    d.currentLabel = QStringLiteral("本期应收:");
    d.endLabel = QStringLiteral("累计应收:");
    return d;
}

// The "supplier" key skips the branches meant for customers: no company goes into the filter or
// the statement's arguments, and a picked party's abbreviation is not looked at. There are no day
// counts, so a card has two lines.
SummaryDecl payableSumDecl()
{
    SummaryDecl d;
    d.route = QStringLiteral("/client_rpt_payable_sum_page");
    d.entity = QStringLiteral("rpt_payable_sum");
    d.title = QStringLiteral("应付汇总报表");
    d.partyLabel = QStringLiteral("供应商");
    d.partyRoute = QStringLiteral("/client_supplier_list");
    d.partyKey = QStringLiteral("supplier");
    d.statementRoute = QStringLiteral("/client_payable_check");
    d.cardFields = {{QStringLiteral("上期应付:"), QStringLiteral("begin_amount")},
                    {QStringLiteral("本期应付:"), QStringLiteral("current_amount")},
                    {QStringLiteral("本期付款:"), QStringLiteral("paid_amount")},
                    {QStringLiteral("累计应付:"), QStringLiteral("end_amount")}};
    d.currentLabel = QStringLiteral("本期应付:");
    d.endLabel = QStringLiteral("累计应付:");
    return d;
}

// The controllers belong to the state rather than to the header's widgets, so the typed values
// survive when the header is built anew.
SummaryPageState::SummaryPageState(SummaryDecl decl, QObject *parent)
    : ListPageStateMixin(parent)
    , m_decl(std::move(decl))
    , m_companyField(new TextEditingController(this))
    , m_partyField(new TextEditingController(this))
    , m_beginField(new TextEditingController(this))
    , m_endField(new TextEditingController(this))
{
}

void SummaryPageState::commonInitState(const Row &args)
{
    // Cards on a phone, the table elsewhere: the framework's start already chose by the width.
    m_beginField->setText(rowText(args, "begin_date"));
    m_endField->setText(rowText(args, "end_date"));
    // The two ends fall back separately: no begin becomes yesterday, no end becomes today, so
    // opening without arguments covers two days. This happens at the start alone; a date cleared
    // later stays empty and means an open end.
    if (m_beginField->text().isEmpty())
        m_beginField->setText(Clock::today().addDays(-1).toString(kDay));
    if (m_endField->text().isEmpty())
        m_endField->setText(Clock::today().toString(kDay));
    m_autoReload = rowIsTrue(args, "auto_reload");
}

QString SummaryPageState::itemTitle(const Row &row) const
{
    return rowText(row, toStd(partyKey(m_decl, "_code"))) + QLatin1Char(' ') + rowText(row, toStd(partyKey(m_decl, "_name")));
}

// Gives one pair of texts per card line, left and right. Six fields make three lines (i = 0, 2, 4)
// and four make two. The list must have an even length, because a last field without a partner is
// not shown.
QList<QPair<QString, QString>> SummaryPageState::cardTexts(const Row &row) const
{
    QList<QPair<QString, QString>> lines;
    auto text = [&](const QPair<QString, QString> &f) {
        const Row &v = rowValue(row, toStd(f.second));
        const bool days = f.second.endsWith(QLatin1String("_days"));
        // A null amount reads as "0", while a null day count stays blank, since "0" there would
        // look like a real count of zero days.
        const QString value = v.is_null() ? (days ? QString() : QStringLiteral("0")) : jsonText(v);
        return f.first + value;
    };
    for (int i = 0; i + 1 < m_decl.cardFields.size(); i += 2)
        lines.append({text(m_decl.cardFields[i]), text(m_decl.cardFields[i + 1])});
    return lines;
}

// With no records the list is empty, which footerWidget takes as "no footer". Otherwise the count
// comes first and the two totals follow; footerWidget relies on that order for its colours.
QStringList SummaryPageState::footerTexts() const
{
    if (rptcount() < 1)
        return {};
    return {QStringLiteral("记录数: ") + QString::number(rptcount()),
            m_decl.currentLabel + Util::formatNumComma3(rowNum(total(), "current_amount")),
            m_decl.endLabel + Util::formatNumComma3(rowNum(total(), "end_amount"))};
}

Row SummaryPageState::getRequestFilter() const
{
    // Starts from the filter already held, so keys not named below are kept. Anything that is not
    // an object is replaced by an empty one, as keys could not be set on it.
    Row f = filter().is_object() ? filter() : Row::object();
    // Sent for both customer summaries. Without a chosen company the id goes as an empty text,
    // unlike the dates, whose keys are left out.
    if (m_decl.partyKey == QLatin1String("customer"))
        f["company_id"] = toStd(m_companyId);
    f[toStd(partyKey(m_decl, "_id"))] = toStd(m_partyId);
    // An empty date is no date: the key stays out rather than going as an empty text.
    f.erase("billdate_begin");
    // The dates are erased first because the copied filter may still hold them from before;
    // without this, clearing a date field would leave the old limit in force.
    f.erase("billdate_end");
    if (const QString begin = m_beginField->text().trimmed(); !begin.isEmpty())
        f["billdate_begin"] = toStd(begin);
    if (const QString end = m_endField->text().trimmed(); !end.isEmpty())
        f["billdate_end"] = toStd(end);
    f["keywords"] = "";
    return f;
}

// Decides whether a reload may go ahead and, if so, records what it asks for. Returning false
// leaves the earlier record as it was, so it still fits the rows on screen.
QCoro::Task<bool> SummaryPageState::beforeReload()
{
    if (m_decl.company && m_companyId.isEmpty()) {
        // Refused before anything is cleared or sent: the rows shown stay.
        MessageUtil::showErrorMessage(QStringLiteral("请选择公司后查询"));
        co_return false;
    }
    // gotoDetail reads this copy. If the user changes the begin date after a query and opens a row
    // without querying again, the statement still gets the date the rows were queried with. The
    // party is not copied, because the row itself names it.
    m_queried = {m_companyId, m_companyField->text(), m_beginField->text().trimmed(), m_endField->text().trimmed()};
    co_return true;
}

// Opens a selection page and waits for its result. The texts are taken by value because the
// coroutine outlives the call expression that passes them. No navigator, no result, a result that
// is not an object and an empty object all come back as nullopt, so callers have one case to test
// for "nothing chosen".
QCoro::Task<std::optional<Row>> SummaryPageState::pick(QString route, QString selectedId)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return std::nullopt;
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 1;
    args["selectedItems"] = Row::array();
    // The present choice goes along as the selected item; with none, the array stays empty rather
    // than holding an empty id.
    if (!selectedId.isEmpty())
        args["selectedItems"].push_back(toStd(selectedId));
    args["filter"] = Row::object({{"state", 1}});
    const std::optional<Row> picked = co_await life(nav->push(route, std::move(args)));
    if (!picked || !picked->is_object() || picked->empty())
        co_return std::nullopt;
    co_return picked;
}

QCoro::Task<void> SummaryPageState::pickCompany()
{
    QPointer<SummaryPageState> self(this);
    const std::optional<Row> company = co_await life(pick(QStringLiteral("/company_list"), m_companyId));
    if (!company)
        co_return;
    // Name and id are replaced together, and after the wait: a cancelled choice returns above and
    // leaves both as they were. The filter uses the id, while the name is for display and the
    // statement's arguments.
    self->m_companyField->setText(rowText(*company, "name"));
    self->m_companyId = rowText(*company, "id");
    self->emitChanged();
}

QCoro::Task<void> SummaryPageState::pickParty()
{
    QPointer<SummaryPageState> self(this);
    const std::optional<Row> party = co_await life(pick(m_decl.partyRoute, m_partyId));
    if (!party)
        co_return;
    QString name = rowText(*party, "name");
    // The abbreviation replaces the name for customers when the setting is on and the row has one.
    // It changes just the text in the field; the id, and so the query, is the same either way.
    if (m_decl.partyKey == QLatin1String("customer") && ClientConfig::customerAbbrevAsName
        && !rowText(*party, "abbrev").isEmpty())
        name = rowText(*party, "abbrev");
    self->m_partyField->setText(name);
    self->m_partyId = rowText(*party, "id");
    self->emitChanged();
}

// Needs dateChooser, which SummaryPage sets in its constructor; without a page this does nothing.
// A cancelled choice leaves the field's text unchanged.
QCoro::Task<void> SummaryPageState::pickDate(bool begin)
{
    if (!dateChooser)
        co_return;
    TextEditingController *field = begin ? m_beginField : m_endField;
    // An empty or unreadable text gives an invalid date, so the picker then opens at today.
    QDate initial = QDate::fromString(field->text(), kDay);
    if (!initial.isValid())
        initial = Clock::today();
    // These limits are the same days gotoDetail puts in for an open end. Change both places
    // together.
    const std::optional<QDate> chosen = co_await life(dateChooser(initial, QDate(1900, 1, 1), QDate(9999, 12, 31)));
    if (chosen)
        field->setText(chosen->toString(kDay));
}

// Text and id must go together: with the text alone cleared, the field would look empty while the
// old id still filtered the query.
void SummaryPageState::clearCompany()
{
    m_companyField->clear();
    m_companyId.clear();
    emitChanged();
}

void SummaryPageState::clearParty()
{
    m_partyField->clear();
    m_partyId.clear();
    emitChanged();
}

// Opens the statement for one row's party. The id parameter is not used; the party's id and name
// are read from the row under the declaration's keys, for example customer_id and customer_name.
QCoro::Task<void> SummaryPageState::gotoDetail(QString id, Row row)
{
    Q_UNUSED(id);
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    Row args = Row::object();
    if (m_decl.partyKey == QLatin1String("customer")) {
        args["company_id"] = toStd(m_queried.companyId);
        args["company_name"] = toStd(m_queried.companyName);
    }
    args[toStd(partyKey(m_decl, "_id"))] = toStd(rowText(row, toStd(partyKey(m_decl, "_id"))));
    args[toStd(partyKey(m_decl, "_name"))] = toStd(rowText(row, toStd(partyKey(m_decl, "_name"))));
    // Both ends empty selects the whole period and sends no dates. One end is enough to take the
    // other branch, where the missing one is filled in, so the statement gets both.
    if (m_queried.begin.isEmpty() && m_queried.end.isEmpty()) {
        args["date_filter_type"] = -1; // 全部
    } else {
        // An open end of the summary is the pickers' first or last day in the statement.
        args["date_filter_type"] = 4;
        args["date_begin"] = toStd(m_queried.begin.isEmpty() ? QStringLiteral("1900-01-01") : m_queried.begin);
        args["date_end"] = toStd(m_queried.end.isEmpty() ? QStringLiteral("9999-12-31") : m_queried.end);
    }
    // Detached, so this returns without waiting for the statement page to be closed.
    Tasks::detach(nav->push(m_decl.statementRoute, std::move(args)));
}

// ---------------------------------------------------------------- the view

namespace {

// Keeps a typed pointer to the same state it hands to ListPage, and supplies the parts special to
// summaries: the card lines, the header with its fields, and the footer.
class SummaryPage : public ListPage
{
public:
    explicit SummaryPage(SummaryPageState *state) : ListPage(state), m_summary(state)
    {
        // The state has no widget of its own, so the page lends it a date picker bound to itself.
        state->dateChooser = ListDatePickers::chooserFor(this);
    }

    QWidget *itemSubTitleBuilder(int index) override
    {
        const Row &row = m_summary->datas()[size_t(index)];
        auto *box = new QWidget();
        box->setObjectName(QStringLiteral("summaryCardLines"));
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(0, 4, 0, 0);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(2);
        int line = 0;
        for (const auto &[left, right] : m_summary->cardTexts(row)) {
            grid->addWidget(valueLabel(left), line, 0, Qt::AlignLeft);
            grid->addWidget(valueLabel(right), line, 1, Qt::AlignRight);
            ++line;
        }
        return box;
    }

protected:
    // Holds the two values that decide whether the display switch exists and what it says. Going
    // from 3 rows to 300 gives the same signature; going from none to 3 changes it.
    QString headerSignature() const override
    {
        return QStringLiteral("%1:%2").arg(m_summary->displayMode()).arg(m_summary->rowCount() > 0);
    }

    QWidget *headerTopExtraWidget() override
    {
        auto *header = new QWidget();
        header->setObjectName(QStringLiteral("summaryHeader"));
        auto *col = new QVBoxLayout(header);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);

        // The tool bar: "查询", and the display switch while rows are shown.
        auto *bar = new QWidget(header);
        bar->setObjectName(QStringLiteral("summaryToolBar"));
        bar->setAttribute(Qt::WA_StyledBackground);
        // The selector names the bar, so the border is not passed on to the buttons inside it.
        bar->setStyleSheet(QStringLiteral("QWidget#summaryToolBar{border-top:1px solid %1;border-bottom:1px solid %1;}")
                               .arg(ctl::css(ctl::borderColor())));
        bar->setFixedHeight(36);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(10, 0, 10, 0);
        auto *query = new QPushButton(QStringLiteral("查询"), bar);
        query->setObjectName(QStringLiteral("summaryQuery"));
        query->setFixedHeight(24);
        connect(query, &QPushButton::clicked, this, [this] { Tasks::detach(m_summary->reloadWithOverlay()); });
        row->addWidget(query);
        row->addStretch(1);
        if (m_summary->rowCount() > 0) {
            auto *mode = new QToolButton(bar);
            mode->setObjectName(QStringLiteral("summaryMode"));
            mode->setAutoRaise(true);
            mode->setText(m_summary->displayMode() == 1 ? QStringLiteral("卡片样式") : QStringLiteral("表格样式"));
            connect(mode, &QToolButton::clicked, this, [this] { m_summary->toggleDisplayMode(); });
            row->addWidget(mode);
        }
        col->addWidget(bar);

        // The fields wrap as the width allows: the panel's height is what the layout gives them.
        auto *panel = new QWidget(header);
        panel->setObjectName(QStringLiteral("summaryFields"));
        auto *wrap = new WrapLayout(panel, 5, 5);
        wrap->setContentsMargins(10, 5, 10, 5);
        // On a phone two fields share a line. With a window width of 375, (375 - 38) / 2 - 60
        // gives 108.5 for the text, and the 60 of the label brings one field to 168.5. Wider
        // windows use a fixed 136.
        const double width = Util::isMobileSize(m_summary->windowWidth()) ? (m_summary->windowWidth() - 38) / 2.0 - 60 : 136;
        // The lambda captures by reference and is used just while the header is being built; the
        // tap and clear callbacks outlive it, so they capture the page instead. The fields are
        // read-only, which keeps a typed name from drifting apart from its stored id.
        auto field = [&](const QString &label, TextEditingController *c, std::function<void()> tap,
                         std::function<void()> clear) {
            FieldTextFieldOptions o;
            o.label = label;
            o.minLabelWidth = 60;
            o.maxLabelWidth = 60;
            o.textFieldWidth = width;
            o.readOnly = true;
            o.onTap = std::move(tap);
            o.clearable = true;
            o.clearCallback = std::move(clear);
            FieldTextField *f = WidgetUtil::fieldTextField(c, o, panel);
            f->setObjectName(QStringLiteral("summaryField_") + label);
            wrap->addWidget(f);
        };
        if (m_summary->decl().company)
            field(QStringLiteral("公司"), m_summary->companyField(), [this] { Tasks::detach(m_summary->pickCompany()); },
                  [this] { m_summary->clearCompany(); });
        field(m_summary->decl().partyLabel, m_summary->partyField(), [this] { Tasks::detach(m_summary->pickParty()); },
              [this] { m_summary->clearParty(); });
        // On a phone this invisible filler is as wide as one field. In a summary without the
        // company field it takes the place beside the party, so the two dates start together on
        // the next line.
        if (Util::isMobileSize(m_summary->windowWidth())) {
            auto *gap = new QWidget(panel);
            gap->setFixedSize(int(width) + 60, 1);
            wrap->addWidget(gap);
        }
        // The dates pass no clear callback: their text is the whole value, with no separate id to
        // reset as the company and the party have.
        field(QStringLiteral("开始日期"), m_summary->beginField(), [this] { Tasks::detach(m_summary->pickDate(true)); }, {});
        field(QStringLiteral("截止日期"), m_summary->endField(), [this] { Tasks::detach(m_summary->pickDate(false)); }, {});
        col->addWidget(panel);
        return header;
    }

    QWidget *footerWidget() override
    {
        const QStringList texts = m_summary->footerTexts();
        if (texts.isEmpty())
            return nullptr;
        auto *footer = new QWidget();
        footer->setObjectName(QStringLiteral("summaryFooter"));
        auto *wrap = new WrapLayout(footer, 5, 5);
        wrap->setContentsMargins(10, 5, 10, 5);
        for (int i = 0; i < texts.size(); ++i) {
            auto *label = new QLabel(texts[i], footer);
            label->setObjectName(QStringLiteral("summaryFooterItem"));
            // The first text is the record count and keeps the normal colour; the totals after it
            // are highlighted.
            if (i > 0)
                label->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::primaryColor())));
            wrap->addWidget(label);
        }
        return footer;
    }

    // Built from the very texts the footer shows, so a changed count or total changes the
    // signature. With no records it is empty.
    QString footerSignature() const override { return m_summary->footerTexts().join(QLatin1Char('|')); }

private:
    // Without an ASCII colon, indexOf gives -1 and the split lands at 0, so the whole text turns
    // bold.
    static QLabel *valueLabel(const QString &text)
    {
        // The label plain, the value after the colon semi-bold.
        const int at = text.indexOf(QLatin1Char(':')) + 1;
        // Both halves are escaped because the label renders rich text: a "<" in a value would
        // otherwise be read as the start of a tag.
        auto *l = new QLabel(text.left(at).toHtmlEscaped() + QStringLiteral("<b>") + text.mid(at).toHtmlEscaped()
                             + QStringLiteral("</b>"));
        l->setTextFormat(Qt::RichText);
        return l;
    }

    SummaryPageState *m_summary;
};

} // namespace

ListPage *makeSummaryPage(const SummaryDecl &decl) { return new SummaryPage(new SummaryPageState(decl)); }

void registerSummaryPages()
{
    // Each factory captures its own copy of the declaration, because the loop's list is gone by
    // the time a route is opened. Every opening builds a new page with a new state, so field
    // values are not shared between them.
    for (const SummaryDecl &decl : {receivableSumDecl(false), receivableSumDecl(true), payableSumDecl()})
        routes::registerPage(decl.route, [decl] { return static_cast<Page *>(makeSummaryPage(decl)); });
}
