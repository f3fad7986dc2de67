/*
 * Registers the customer, warehouse and company record pages, and gives the first two their
 * address and company fields. A reloaded record fills the address block, formFieldModelByField
 * decides what a tap, clear or edit of each special field does, and saving asks the block for the
 * values it holds. Callbacks handed to the form carry a guarded pointer and do nothing to the page
 * once it is gone.
 */
#include "pages/client/fapp_basic/basic_detail_pages.h"

#include "pages/routes/route_table.h"
#include "utils/text/pinyin_util.h"
#include "widgets/detail/detail_page.h"

#include <QPointer>

namespace basic {

namespace {
const QString kAddressField = QStringLiteral("provinceCityDistrict");
const QString kCompanyField = QStringLiteral("company_name");
} // namespace

PartyDetailPageState::PartyDetailPageState(QObject *parent)
    : SimpleDetailPageStateMixin(parent)
    , m_address(new AddressBlock(life, this))
{
    // Lets the block put its text into the address field without knowing the form or the field's
    // name.
    m_address->setFieldText = [this](const QString &text) { setFieldValue(kAddressField, text); };
}

QCoro::Task<void> PartyDetailPageState::afterReloadCustomExtra(Row record)
{
    m_address->loadFrom(record);
    co_return;
}

std::optional<FormFieldModel> PartyDetailPageState::formFieldModelByField(const QString &field)
{
    // While the record can't be edited, every field gets its plain model, so no picker, clear
    // button or code filling is attached.
    if (!editable)
        return getFormFieldModel(field);
    QPointer<PartyDetailPageState> self(this);
    if (field == kAddressField) {
        FormSuffix clear = m_address->clearSuffix();
        // The block's own clear is kept and only wrapped, so the page is redrawn after it. The
        // guard is tested after the tap because the page may have gone meanwhile. A suffix without
        // an action stays as it is.
        if (clear.onTap)
            clear.onTap = [self, tap = clear.onTap] {
                tap();
                if (self)
                    self->rebuild();
            };
        return getFormFieldModel(field, false, {}, [self] {
            if (self)
                start(self->tapProvinceCityDistrict());
        }, clear);
    }
    if (field == kCompanyField) {
        return getFormFieldModel(field, false, {}, [self] {
            if (self)
                start(self->selectSimpleItem(QStringLiteral("company_id"), kCompanyField, QStringLiteral("/company_list")));
        }, companyClearSuffix());
    }
    // The code follows the name only while a new record is entered.
    if (field == QLatin1String("name") && id.isEmpty()) {
        return getFormFieldModel(field, false, [self](const Row &value) {
            if (self)
                self->fillFromName(QStringLiteral("code"), PinyinUtil::codeFromName(jsonText(value)));
        });
    }
    return getFormFieldModel(field);
}

FormSuffix PartyDetailPageState::companyClearSuffix()
{
    // With no company chosen there is nothing to clear, so the field gets an empty suffix.
    if (rowText(data, "company_id").isEmpty())
        return {};
    QPointer<PartyDetailPageState> self(this);
    return FormSuffix{QStringLiteral("clear"), [self] {
                          if (!self)
                              return;
                          // The id and the name are emptied together with the shown text; clearing
                          // the text alone would leave the old company_id in the record.
                          self->data["company_id"] = "";
                          self->data["company_name"] = "";
                          self->setFieldValue(kCompanyField, QString());
                          self->rebuild();
                      },
                      QStringLiteral("清除"), {}};
}

Row PartyDetailPageState::getSaveFieldNewValue(const QString &field)
{
    // A field the block has no value for yields a default-constructed Row.
    return m_address->saveValue(field).value_or(Row());
}

QCoro::Task<void> PartyDetailPageState::beforeDoAdd()
{
    // The shared defaults are set up first; then the block is emptied, so the previous record's
    // area is not carried into the new one.
    co_await life(defaultBeforeDoAdd());
    m_address->clear();
}

QCoro::Task<void> PartyDetailPageState::tapProvinceCityDistrict()
{
    if (!editable)
        co_return;
    QPointer<PartyDetailPageState> self(this);
    // A pick that chose nothing skips the redraw.
    const bool chosen = co_await life(m_address->pick());
    if (chosen)
        self->rebuild();
}

} // namespace basic

void registerBasicDataDetailPages()
{
    routes::registerPage(QStringLiteral("/customer_detail"), [] { return static_cast<Page *>(new DetailPage(new basic::CustomerDetailPageState)); });
    routes::registerPage(QStringLiteral("/warehouse_detail"), [] { return static_cast<Page *>(new DetailPage(new basic::WarehouseDetailPageState)); });
    routes::registerPage(QStringLiteral("/company_detail"), [] { return static_cast<Page *>(new DetailPage(new basic::CompanyDetailPageState)); });
}
