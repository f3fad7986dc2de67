#pragma once
// The pay ways of a wholesale bill: the account set's pay ways followed by the two local entries
// "-express-" (快递费, owed on top of the goods) and "-change-" (抹零, a written-off remainder),
// each with the text of its amount input, and the money figures of the bill. Every figure is an
// exact decimal, so 0.1 + 0.2 received pays a receivable of 0.3.
//
// With no pay ways (the option is off, or the list could not be read) the bill's loaded
// `received_money` and `pay_datas` are left as they are and saved unchanged: the page cannot show
// them, so it must not wipe them.
#include "utils/row.h"
#include "utils/text/decimal.h"
#include "utils/text/typed_number.h"

#include <QString>
#include <vector>

class PayWays
{
public:
    static inline const QString kExpress = QStringLiteral("-express-");
    static inline const QString kChange = QStringLiteral("-change-");

    struct Entry {
        QString id;
        QString name;
        QString text; // the amount input; what is no amount counts 0
        // The text the bill's line filled in: while the input still holds it, it is the server's
        // amount, taken as it came (TypedNumberRule::forText).
        std::optional<QString> loaded;
    };

    // The entries of a "payway.list" reply in its order, then 快递费 unless hidden, then 抹零.
    void build(const Row &rows, bool hideExpress);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.empty(); }
    std::vector<Entry> &entries() { return m_entries; }
    const std::vector<Entry> &entries() const { return m_entries; }
    int indexOf(const QString &id) const;
    static bool isRegular(const QString &id) { return id != kExpress && id != kChange; }

    // The inputs from the record's pay_datas: a line of an unknown id is skipped. A record that
    // has its lines holds the whole of them (the server stores the non-zero ones only): an entry
    // without a line is empty, not what was typed before the record came (取消 of an edit reads
    // the bill again, and a 微信 typed and dropped would otherwise still show, and save).
    // Without pay_datas the texts stay as they are.
    void fillFromPayDatas(const Row &payDatas);
    // The inputs into the record: every entry's amount into pay_datas (other lines stay) and the
    // bill's money (settledMoney). Without entries the record is left alone.
    // `moneyKey` names the record's money: a return pays out (paid_money) where a sale receives.
    void writeInto(Row &record, const char *moneyKey = "received_money") const;
    // What the server held settled on the bill as it was read (its money key), with the inputs
    // just filled from its lines: what it holds beyond the regular pay lines is kept. A server
    // may book a later receipt on that money alone and leave the lines as they were; an edit
    // that sent the lines' sum alone wiped the receipt. 0 for a bill the server does not hold.
    void keepHeld(const Decimal &held);
    // The bill's money with the inputs as they stand: the regular pay ways and what the server
    // holds beyond them, so an edit changes it by what the user changed on the lines.
    Decimal settledMoney() const { return received() + m_beyondLines; }

    Decimal amount(int index) const;
    Decimal amountOf(const QString &id) const;
    // The regular pay ways' sum.
    Decimal received() const;
    // The lines the save sends: every non-zero entry in list order. Without entries: none.
    Row payDatasForSave() const;

    // What the inputs take: money, below 0 too (a pay way may give back).
    static TypedNumberRule amountRule() { return TypedNumberRule::money(true); }
    // The text of entry `index` read: by amountRule, or as the server's amount while untouched.
    TypedNumber read(int index) const;
    // Why the first input whose text is no amount is refused ("现金：“1e12”不是金额"); empty when
    // every input is taken. Such an input counts 0; one nobody touched is never refused.
    QString refusal() const;

    // The pre-save payment rule (only with entries): an input that is no amount is refused with
    // its reason; 抹零 alone is refused; the paid sum (every entry but 快递费, and what the server
    // holds beyond the lines) must equal goods + 快递费, else the user is asked.
    enum class Check { Ok, Refused, ChangeAlone, SumDiffers };
    Check check(const Decimal &goodsAmount) const;

    // What a double click (or Ctrl+Enter) on a regular pay way writes into it: the receivable
    // (goods + 快递费) less the other pay ways, 抹零 and what the server holds beyond the lines, so
    // that check() finds the sum it wants; at least 0, "" for 0, at most 2 decimals. None: nothing
    // to fill (a local entry, or nothing receivable).
    std::optional<QString> fillText(int index, const Decimal &receivable) const;

    // An amount as the inputs and fields show it: whole values without decimals, others in their
    // shortest form.
    static QString numberText(const Decimal &value);

private:
    std::vector<Entry> m_entries;
    Decimal m_beyondLines;
};

// The money figures of a bill from its goods amount and its record.
struct BillMoney {
    Decimal goodsAmount;
    Decimal express;  // the "-express-" line of pay_datas
    Decimal change;   // the "-change-" line
    // The record's money (received_money, paid_money): with pay ways, what they hold and what the
    // server holds beyond them (PayWays::settledMoney), so 实收 and the rest count one figure.
    Decimal received;
    Decimal receivable() const { return goodsAmount + express; }
    // What this bill leaves owing (the credit test).
    Decimal owed() const { return goodsAmount + express - received - change; }
    // What 收尾款 (付尾款) collects: the express fee is not part of it.
    Decimal rest() const { return goodsAmount - (received + change); }

    static BillMoney of(const Decimal &goodsAmount, const Row &record, const char *moneyKey = "received_money");
    // The same, the money taken from the bill's pay ways where it has them.
    static BillMoney of(const Decimal &goodsAmount, const Row &record, const PayWays &ways, const char *moneyKey);
};

// The amount of a pay_datas line of the record (none without the line).
std::optional<Decimal> payDataAmount(const Row &record, const QString &id);
