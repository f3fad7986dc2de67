#pragma once
// A goods bill that may be taken from an audited bill of another kind (an outbound from a
// distribution, a distribution from a sales order, a purchase receipt from a purchase order, a
// move-in from its move-out, a wholesale return from a shop return, a shop receipt from the
// outbound bill the head office sent the shop): the relate option ("<kind>_relate_mode") says
// whether the source may or must be chosen; a chosen source is read and taken over (its parties,
// remark and, by "<kind>_relate_import_detail", its lines); goods entered later must be in the
// source's lines; before saving the quantities are compared with the source's
// ("<kind>_relate_check_equal" blocks on a difference). A kind declares its keys and texts once, as
// a SourceBillDecl in SourceBills (source_bill_relation.cpp); its page state holds the one
// SourceBillRelation made from it (BillCommonMixinEx::sourceBill).
#include "mixins/source_bill_link.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class BillCommonMixinEx;

// A key of the source picker's filter: the list's key, the bill's key it is read from, and how.
struct SourceFilterKey {
    enum class Value {
        AsHeld,  // the bill's value as it is (null when absent)
        Text,    // the bill's value as text ("" when absent)
        WhenSet, // only when the bill holds a non-empty value
    };
    QString filterKey;
    QString billKey;
    Value value = Value::AsHeld;
};

struct SourceBillDecl {
    SourceBillLink link;       // the goods checks' and the difference dialog's texts
    QString sourceAppId;       // the source kind: "<id>.get" reads it
    QString idKey;             // the bill's keys of its source ("outbound_id", "outbound_code")
    QString codeKey;
    QString pickerRoute;       // the source list opened as a picker
    QString relateValue;       // the relate mode's texts: may relate, must relate
    QString mustRelateValue;
    QString mustRelateText;    // the save's refusal without a source under mustRelateValue
    // The kind the picker's "for" and "exclude_<kind>_id" (and the read's) name; empty: the
    // page's own (a company page of the wholesale kinds names its plain kind).
    QString forKind;
    // Bill key <- source key, taken over with the source (absent values become empty texts).
    QList<std::pair<QString, QString>> takenKeys;
    // The bill keys the source decides: their pickers do not open while the bill is linked.
    QStringList lockedKeys;
    // The picker's filter: {"state": 1, "for": <kind>}, these keys of the bill, then
    // "exclude_<kind>_id": the bill's id.
    QList<SourceFilterKey> filterKeys;
    // What "<source>.get" is sent besides the id.
    enum class ReadBody {
        Id,            // {id}
        ForAndExclude, // {id, extra: {for, exclude_<kind>_id}}: the source with what other bills took
        Target,        // {id, target: <kind>}
    };
    ReadBody readBody = ReadBody::Id;
    // How the source's lines become the bill's: into the goods map (the bill's size groups kept,
    // the source's lines added in order), or as a record with the source's own size order.
    enum class TakeLines { IntoMap, AsRecord };
    TakeLines takeLines = TakeLines::AsRecord;
    // The picker opens only under a relate mode (not for a linked bill whose mode was turned off).
    bool picksOnlyUnderRelateMode = false;
    // After a take-over the source is read once more as the reference.
    bool readsAgainAfterTakeOver = false;
    // An option ("<kind>_" + this) read with the import option: on, the prices are refreshed
    // after a take-over (SourceBillRelation::pricesAfterTakeOver tells the page).
    QString refreshPriceOption;
    // The relate mode itself is "<kind>_relate_mode", read by the relation, unless the page reads
    // its own mode with its other opening options (BillCommonMixinEx::sourceRelateMode).
};

// The source relation of each kind that takes from one, by the kind the options are named after
// (a company page shares its plain kind's); nullptr for a kind without.
namespace SourceBills {
const SourceBillDecl *of(const QString &kindId);
} // namespace SourceBills

class SourceBillRelation : public QObject
{
    Q_OBJECT
public:
    // The page owns the relation (its QObject parent).
    SourceBillRelation(BillCommonMixinEx *page, SourceBillDecl decl);

    const SourceBillDecl &decl() const { return m_decl; }

    // The option "<kind>_relate_mode", read once when the page opens; a save before it is known
    // reads it again (relateModeRead: it was read).
    QString relateMode;
    bool relateModeRead = false;
    // The source as "<source>.get" gave it last; never sent back.
    Row sourceData = Row::object();

    // The mode in force: the page's where it reads it itself, else the one read here.
    QString mode() const;
    bool relate() const { return mode() == m_decl.relateValue; }
    bool mustRelate() const { return mode() == m_decl.mustRelateValue; }
    // A source may be picked: either mode.
    bool offered() const { return relate() || mustRelate(); }
    bool linked() const;
    // The source's header field shows: the bill holds a source, or it is edited under a relate mode.
    bool fieldShown() const;
    // A party the linked source decides (its picker stays shut).
    bool locks(const QString &idKey) const { return linked() && m_decl.lockedKeys.contains(idKey); }

    // Reads the relate mode; a failure is shown and yields false (raised with `raiseFailure`).
    QCoro::Task<bool> readRelateMode(bool raiseFailure = false);
    // Starts the read without waiting for it (the page's start-up).
    void startReadingRelateMode();
    // Picks a source in its list and takes it over.
    QCoro::Task<void> select();
    // Loads a source as the reference; with import also into the bill, and the page's
    // afterSourceTaken follows. The source and the import option are both read before the bill
    // changes, so a failed read leaves the bill as it was; a reply asked for before forgetBill
    // belongs to an earlier bill and is dropped. False when nothing was read.
    QCoro::Task<bool> load(QString sourceId, bool import);
    // A new bill: replies on their way belong to the bill before. (A later load overtakes an
    // earlier one in the same way.)
    void forgetBill() { ++m_serial; }
    // The last take-over asked for new prices (refreshPriceOption).
    bool pricesAfterTakeOver = false;
    // The source read becomes the reference; with import the bill takes it over, its lines only
    // with importDetail.
    void apply(Row source, bool import, bool importDetail);
    // Refetches the reference of a linked bill being edited (after a load, on 编辑).
    void refreshWhileEditing();

    // One goods row against the source's lines (nothing without a source); raises AppError.
    void checkRelateGoods(const QString &goodsId, const QString &colorId, const QString &sizeId,
                          const QString &goodsCode) const;
    // A goods picker's result checked against the source; the first refused row raises AppError.
    void checkPicked(const Row &picked) const;
    // The save's first check under the must-relate mode; shows its refusal.
    bool checkReference() const;
    // The rows whose quantities differ from the source's (none without a source).
    std::vector<Row> differingRows() const;
    // The save's comparison with the source and, on a difference, the dialog, under the checks'
    // `token` (BillCommonCore::checkToken). A failed option read reaches the caller (the save says
    // it).
    QCoro::Task<bool> compare(CancelToken token);

private:
    BillCommonMixinEx *m_page;
    SourceBillDecl m_decl;
    quint64 m_serial = 0;
};
