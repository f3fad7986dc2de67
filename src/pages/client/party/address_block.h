#pragma once
// The address of a party record page (customers, warehouses, suppliers, shops): the province,
// city, district and area code a save sends, the province-city-district picker behind the
// address field (opened at the record's area code, else at "110000") and the clear button
// beside it. The field's own text is the page's; the block sets it through `setFieldText`.
#include "utils/form/form_field_model.h"
#include "utils/page_life.h"
#include "utils/region/region_data.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

class AddressBlock : public QObject
{
    Q_OBJECT
public:
    explicit AddressBlock(QObject *parent = nullptr);
    // The block of a record page: the picker's wait ends with `pageLife` too.
    AddressBlock(const PageLife &pageLife, QObject *parent);

    QString province;
    QString city;
    QString district;
    QString locationCode;
    // Shows a text in the address field (the page's text controller).
    std::function<void(const QString &)> setFieldText;

    // The four save keys, as a record carries them and a type 4 save entry sends them.
    static bool isAddressKey(const QString &field);
    // The four texts from a loaded record (empty when absent), and the field's text.
    void loadFrom(const Row &record);
    // The non-empty names of province, city and district joined by single blanks.
    QString displayText() const;
    // Whether a clear button shows: any of province, city, district is set.
    bool hasPlace() const;
    // Where the picker opens: the area code, else "110000".
    QString pickerStartCode() const;
    // A chosen place: the three names and the district's code, and the field's text.
    void apply(const RegionChoice &choice);
    // Empties the four texts and the field's text.
    void clear();
    // The value of a type 4 save entry: the address text for one of the four keys, else none.
    std::optional<Row> saveValue(const QString &field) const;

    // Opens the picker; true when a place was chosen (and applied).
    QCoro::Task<bool> pick();
    // The clear button of the address field (nothing while no place is set).
    FormSuffix clearSuffix();

    // How a place is chosen; tests script it. Not set: the province-city-district dialog.
    using Chooser = std::function<QCoro::Task<std::optional<RegionChoice>>(QString startCode)>;
    static void setChooser(Chooser chooser);

private:
    void showText();

    // The picker's wait ends with the block, or as the page it serves goes.
    const OwnLife life;
};
