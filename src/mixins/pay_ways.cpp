/*
 * Turns the text inputs of a bill's pay entries into exact decimals, moves them to and from the
 * record's pay_datas, and judges whether they settle the bill. build() comes first, because
 * fillFromPayDatas() fills only entries that exist; keepHeld() follows the fill, since it
 * subtracts the sum of the inputs as they then stand. Amounts are parsed from the texts through
 * read() on demand, so no parsed figure can go stale. The remainder from keepHeld() is shared by
 * settledMoney(), check() and fillText(), which keeps the three in agreement.
 */
#include "mixins/pay_ways.h"

#include "mixins/retail_pay_state.h"

void PayWays::build(const Row &rows, bool hideExpress)
{
    // Typed texts and loaded marks go with the old entries, while m_beyondLines keeps its value
    // until the next keepHeld().
    m_entries.clear();
    if (rows.is_array())
        for (const Row &r : rows)
            m_entries.push_back({rowText(r, "id"), rowText(r, "name"), QString(), std::nullopt});
    if (!hideExpress)
        m_entries.push_back({kExpress, QStringLiteral("快递费"), QString(), std::nullopt});
    m_entries.push_back({kChange, QStringLiteral("抹零"), QString(), std::nullopt});
}

int PayWays::indexOf(const QString &id) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id)
            return int(i);
    return -1;
}

void PayWays::fillFromPayDatas(const Row &payDatas)
{
    // The marks go even when no pay_datas arrive: a text that stays is then read by the typing
    // rule, not as the server's amount.
    for (Entry &e : m_entries)
        e.loaded.reset();
    if (!payDatas.is_array())
        return;
    for (Entry &e : m_entries)
        e.text.clear();
    for (const Row &line : payDatas) {
        const int at = indexOf(rowText(line, "id"));
        if (at < 0)
            continue;
        const Row &amount = rowValue(line, "amount");
        Entry &e = m_entries[size_t(at)];
        e.text = amount.is_null() ? QString() : numberText(Decimal::fromRow(amount));
        // The formatted text is remembered, not the raw amount, because the input is compared as
        // text. Of two lines with the same id, the later one wins.
        e.loaded = e.text;
    }
}

TypedNumber PayWays::read(int index) const
{
    // An index out of range reads as 0 with no refusal. amountOf() relies on this: indexOf() gives
    // -1 for a hidden 快递费, which then adds nothing.
    if (index < 0 || size_t(index) >= m_entries.size())
        return {Decimal(), {}, true};
    const Entry &e = m_entries[size_t(index)];
    return readTypedNumber(e.text, amountRule().forText(e.text, e.loaded));
}

void PayWays::writeInto(Row &record, const char *moneyKey) const
{
    if (m_entries.empty())
        return;
    if (!record.contains("pay_datas") || !record["pay_datas"].is_array())
        record["pay_datas"] = Row::array();
    Row &lines = record["pay_datas"];
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::string id = toStd(m_entries[i].id);
        const double value = amount(int(i)).toDouble();
        bool found = false;
        for (Row &line : lines)
            if (line.is_object() && jsonText(rowValue(line, "id")) == m_entries[i].id) {
                // Zeros are written too, so an emptied input overwrites the line's old amount.
                // Only the first line with the id is changed.
                line["amount"] = value;
                found = true;
                break;
            }
        if (!found) {
            Row line = Row::object();
            line["id"] = id;
            line["amount"] = value;
            lines.push_back(std::move(line));
        }
    }
    record[moneyKey] = settledMoney().toDouble();
}

void PayWays::keepHeld(const Decimal &held)
{
    // With 100 held and lines of 60, 40 is kept; raising the lines to 70 then settles 110. With 50
    // held and lines of 60, the difference of -10 becomes 0, so the lines alone count.
    const Decimal beyond = held - received();
    m_beyondLines = beyond.isNegative() ? Decimal() : beyond;
}

Decimal PayWays::amount(int index) const
{
    return read(index).value.value_or(Decimal());
}

Decimal PayWays::amountOf(const QString &id) const { return amount(indexOf(id)); }

Decimal PayWays::received() const
{
    Decimal sum;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (isRegular(m_entries[i].id))
            sum += amount(int(i));
    return sum;
}

Row PayWays::payDatasForSave() const
{
    Row lines = Row::array();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Decimal value = amount(int(i));
        if (value.isZero())
            continue;
        Row line = Row::object();
        line["id"] = toStd(m_entries[i].id);
        line["amount"] = value.toDouble();
        lines.push_back(std::move(line));
    }
    return lines;
}

QString PayWays::refusal() const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TypedNumber typed = read(int(i));
        if (!typed.taken())
            return m_entries[i].name + QStringLiteral("：") + typed.refusal;
    }
    return {};
}

PayWays::Check PayWays::check(const Decimal &goodsAmount) const
{
    if (m_entries.empty())
        return Check::Ok;
    // Must precede the sums: a refused text counts 0 there, so a bill could balance with an
    // unreadable input still in it.
    if (!refusal().isEmpty())
        return Check::Refused;
    bool changeSet = false;
    bool otherSet = false;
    Decimal paid;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Decimal value = amount(int(i));
        // 快递费 counts as another entry here, so 抹零 beside a non-zero 快递费 is not alone.
        if (m_entries[i].id == kChange)
            changeSet = !value.isZero();
        else if (!value.isZero())
            otherSet = true;
        if (m_entries[i].id != kExpress)
            paid += value;
    }
    if (changeSet && !otherSet)
        return Check::ChangeAlone;
    paid += m_beyondLines;
    // Goods 100 and 快递费 10 are settled by 105 in cash and 5 of 抹零: both sides are 110.
    return paid == goodsAmount + amountOf(kExpress) ? Check::Ok : Check::SumDiffers;
}

std::optional<QString> PayWays::fillText(int index, const Decimal &receivable) const
{
    if (index < 0 || size_t(index) >= m_entries.size() || !isRegular(m_entries[size_t(index)].id))
        return std::nullopt;
    if (receivable.sign() <= 0)
        return std::nullopt;
    // Counted as check() and the save count the payment, so that the save takes what is filled:
    // 快递费 is owed on top of the goods, part of the receivable and no payment (a fill that took it
    // off fell short by it, and the save asked of a sum that differs); 抹零 and what the server
    // holds beyond the lines are paid (a fill that left a receipt booked on the bill's money alone
    // out overpaid the bill by it).
    Decimal others = m_beyondLines;
    // The entry's own old amount is left out, so filling twice gives the same text. For a
    // receivable of 110 with 30 elsewhere, it gets 80.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (int(i) != index && m_entries[i].id != kExpress)
            others += amount(int(i));
    Decimal rest = receivable - others;
    // An empty text, unlike none, is a value to write: it clears an input the other entries
    // already cover.
    if (rest.sign() <= 0)
        return QString();
    // The input takes at most 2 decimals; a fill never writes what typing could not.
    return numberText(rest.truncated(2));
}

QString PayWays::numberText(const Decimal &value) { return RetailPayWidgetState::numberText(value); }

std::optional<Decimal> payDataAmount(const Row &record, const QString &id)
{
    const Row &lines = rowValue(record, "pay_datas");
    if (!lines.is_array())
        return std::nullopt;
    for (const Row &line : lines)
        if (line.is_object() && jsonText(rowValue(line, "id")) == id)
            return Decimal::fromRow(rowValue(line, "amount"));
    return std::nullopt;
}

BillMoney BillMoney::of(const Decimal &goodsAmount, const Row &record, const char *moneyKey)
{
    BillMoney m;
    m.goodsAmount = goodsAmount;
    m.express = payDataAmount(record, PayWays::kExpress).value_or(Decimal());
    m.change = payDataAmount(record, PayWays::kChange).value_or(Decimal());
    m.received = rowDecimal(record, moneyKey);
    return m;
}

BillMoney BillMoney::of(const Decimal &goodsAmount, const Row &record, const PayWays &ways, const char *moneyKey)
{
    BillMoney m = of(goodsAmount, record, moneyKey);
    // Only the received money follows the inputs; express and change still come from the record's
    // lines, so they match the inputs only after writeInto().
    if (!ways.isEmpty())
        m.received = ways.settledMoney();
    return m;
}
