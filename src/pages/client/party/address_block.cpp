#include "pages/client/party/address_block.h"

#include "widgets/controls/control_support.h"
#include "widgets/region_picker.h"

#include <QPointer>

namespace {

AddressBlock::Chooser &chooserSlot()
{
    static AddressBlock::Chooser chooser;
    return chooser;
}

} // namespace

AddressBlock::AddressBlock(QObject *parent)
    : QObject(parent), life(this)
{
}

AddressBlock::AddressBlock(const PageLife &pageLife, QObject *parent)
    : QObject(parent), life(this, pageLife.token())
{
}

bool AddressBlock::isAddressKey(const QString &field)
{
    return field == QLatin1String("province") || field == QLatin1String("city") || field == QLatin1String("district")
        || field == QLatin1String("location_code");
}

void AddressBlock::loadFrom(const Row &record)
{
    province = rowText(record, "province");
    city = rowText(record, "city");
    district = rowText(record, "district");
    locationCode = rowText(record, "location_code");
    showText();
}

QString AddressBlock::displayText() const
{
    QStringList parts;
    for (const QString *part : {&province, &city, &district}) {
        if (!part->isEmpty())
            parts.append(*part);
    }
    return parts.join(QLatin1Char(' '));
}

bool AddressBlock::hasPlace() const { return !province.isEmpty() || !city.isEmpty() || !district.isEmpty(); }

QString AddressBlock::pickerStartCode() const { return locationCode.isEmpty() ? QStringLiteral("110000") : locationCode; }

void AddressBlock::apply(const RegionChoice &choice)
{
    province = choice.province;
    city = choice.city;
    district = choice.district;
    locationCode = choice.code;
    showText();
}

void AddressBlock::clear()
{
    province.clear();
    city.clear();
    district.clear();
    locationCode.clear();
    showText();
}

std::optional<Row> AddressBlock::saveValue(const QString &field) const
{
    if (field == QLatin1String("province"))
        return Row(toStd(province));
    if (field == QLatin1String("city"))
        return Row(toStd(city));
    if (field == QLatin1String("district"))
        return Row(toStd(district));
    if (field == QLatin1String("location_code"))
        return Row(toStd(locationCode));
    return std::nullopt;
}

QCoro::Task<bool> AddressBlock::pick()
{
    QPointer<AddressBlock> self(this);
    const QString start = pickerStartCode();
    std::optional<RegionChoice> chosen;
    if (chooserSlot())
        chosen = co_await life(chooserSlot()(start));
    else
        // Over the window the user works in, found also while no window is active (the user
        // in another program): an ownerless dialog would open as a window of its own.
        chosen = co_await life(RegionPickerDialog::pick(ctl::hostWindow(), start, life.token()));
    if (!chosen)
        co_return false;
    self->apply(*chosen);
    co_return true;
}

FormSuffix AddressBlock::clearSuffix()
{
    if (!hasPlace())
        return {};
    QPointer<AddressBlock> self(this);
    return FormSuffix{QStringLiteral("clear"), [self] {
                          if (self)
                              self->clear();
                      },
                      QStringLiteral("清除"), {}};
}

void AddressBlock::setChooser(Chooser chooser) { chooserSlot() = std::move(chooser); }

void AddressBlock::showText()
{
    if (setFieldText)
        setFieldText(displayText());
}
