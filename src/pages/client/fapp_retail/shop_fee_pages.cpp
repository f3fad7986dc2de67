/*
 * Fills in what the server's configuration leaves to code for the shop fees: the list's filter
 * address, its delete and audit operations, and the record form's pickers. Row operations and tap
 * handlers are handed out as closures that hold their state weakly, and the row operations and the
 * date choice are awaited through the page's life. A new fee is reset in beforeDoAdd before the
 * form is filled again.
 */
#include "pages/client/fapp_retail/shop_fee_pages.h"

#include "pages/routes/route_table.h"
#include "utils/session/app_perm.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/simple_list_page.h"
#include "utils/clock.h"

#include <QDate>
#include <QPointer>

// ---------------------------------------------------------------- list

QString ShopFeeListPageState::getFilterRefreshApiUrl() const
{
    return appId() + QStringLiteral("_filter.get?open_type=%1&select_type=%2").arg(openType()).arg(selectType());
}

bool ShopFeeListPageState::autoReload() const { return permAutoReload(perms()); }

SimpleListPageStateMixin::RowOperation ShopFeeListPageState::columnActionFn(const QString &id)
{
    // The returned operation can be called after this state has gone, so it holds a QPointer and
    // then does nothing.
    QPointer<ShopFeeListPageState> self(this);
    if (id == QLatin1String("delete"))
        return [self](Row row) -> QCoro::Task<void> {
            if (!self)
                co_return;
            // Copied into the coroutine before the wait, because self may be null by the time the
            // wait ends.
            const PageLife life = self->life;
            co_await life(self->doDelete(std::move(row)));
        };
    if (id == QLatin1String("audit"))
        return [self](Row row) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const PageLife life = self->life;
            co_await life(self->doAudit(std::move(row)));
        };
    return {};
}

QCoro::Task<void> ShopFeeListPageState::extraInitState()
{
    commonInitBillDate();
    co_return;
}

// ---------------------------------------------------------------- record

QCoro::Task<void> ShopFeeDetailPageState::beforeDoAdd()
{
    // Nothing of the fee shown before is kept: neither its fields nor its audited state.
    id.clear();
    data = Row::object();
    data["bill_date"] = toStd(Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    state = 0;
    rebuild();
    // The date goes into data before rebuild() and into the form field after it, so record and
    // form start from the same day.
    setFieldValue(QStringLiteral("bill_date"), rowText(data, "bill_date"));
    co_return;
}

std::optional<FormFieldModel> ShopFeeDetailPageState::formFieldModelByField(const QString &field)
{
    if (!editable)
        return getFormFieldModel(field);
    QPointer<ShopFeeDetailPageState> self(this);
    if (field == QLatin1String("shop_name"))
        return getFormFieldModel(field, false, {}, [self] {
            if (self)
                start(self->selectSimpleItem(QStringLiteral("shop_id"), QStringLiteral("shop_name"), QStringLiteral("/client_shop_list")));
        });
    if (field == QLatin1String("fee_item_name"))
        return getFormFieldModel(field, false, {}, [self] {
            if (self)
                start(self->selectSimpleItem(QStringLiteral("fee_item_id"), QStringLiteral("fee_item_name"),
                                             QStringLiteral("/client_fee_item_list")));
        });
    if (field == QLatin1String("bill_date")) {
        // Without leave to change the date, the field gets no tap handler and the date chooser
        // cannot be opened from it.
        if (!canChangeBillDate())
            return getFormFieldModel(field, true);
        return getFormFieldModel(field, false, {}, [self] {
            if (!self)
                return;
            // The pointer is passed as an argument, not captured: this lambda object is gone once
            // the statement ends, while the arguments live in the coroutine's frame until it
            // finishes. A capture read after the first suspension would dangle.
            start([](QPointer<ShopFeeDetailPageState> s) -> QCoro::Task<void> {
                if (!s)
                    co_return;
                const PageLife life = s->life;
                co_await life(s->selectFieldDate(QStringLiteral("bill_date")));
                // Chosen or not, the field shows the bill's date.
                if (s)
                    s->setFieldValue(QStringLiteral("bill_date"), rowText(s->data, "bill_date"));
            }(self));
        });
    }
    return getFormFieldModel(field);
}

bool ShopFeeDetailPageState::mayTurnStateOn() const { return permCanAudit(perms); }

// ---------------------------------------------------------------- routes

void registerShopFeePages()
{
    using routes::registerPage;
    registerPage(QStringLiteral("/shop_fee_list"), [] { return static_cast<Page *>(new SimpleListPage(new ShopFeeListPageState())); });
    registerPage(QStringLiteral("/shop_fee_detail"), [] { return static_cast<Page *>(new DetailPage(new ShopFeeDetailPageState())); });
}
