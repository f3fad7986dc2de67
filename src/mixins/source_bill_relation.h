#pragma once
// A goods bill that may be taken from an audited bill of another kind (a shop receipt from the
// outbound bill the head office sent the shop): the relate option ("<kind>_relate_mode") says
// whether the source may or must be chosen; a chosen source is read and taken over (its parties,
// remark and, by "<kind>_relate_import_detail", its lines); goods entered later must be in the
// source's lines; before saving the quantities are compared with the source's
// ("<kind>_relate_check_equal" blocks on a difference). A kind declares its keys and texts in a
// SourceBillDecl and keeps one SourceBillRelation beside its page state.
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

struct SourceBillDecl {
    SourceBillLink link;       // the goods checks' and the difference dialog's texts
    QString sourceAppId;       // the source kind: "<id>.get" reads it
    QString idKey;             // the bill's keys of its source ("outbound_id", "outbound_code")
    QString codeKey;
    QString pickerRoute;       // the source list opened as a picker
    QString relateValue;       // the relate mode's texts: may relate, must relate
    QString mustRelateValue;
    QString mustRelateText;    // the save's refusal without a source under mustRelateValue
    // Bill key <- source key, taken over with the source (absent values become empty texts).
    QList<std::pair<QString, QString>> takenKeys;
    // The bill keys the source decides: their pickers do not open while the bill is linked.
    QStringList lockedKeys;
    // The picker's filter besides {"state": 1, "for": <kind>} for the bill and its id.
    std::function<Row(const Row &bill, const QString &billId)> pickerFilter;
};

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

    bool relate() const { return relateMode == m_decl.relateValue; }
    bool mustRelate() const { return relateMode == m_decl.mustRelateValue; }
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
    // Loads a source as the reference; with import also into the bill. The source and the import
    // option are both read before the bill changes, so a failed read leaves the bill as it was.
    QCoro::Task<void> load(QString sourceId, bool import);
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
    // The save's last check: the comparison and, on a difference, the dialog. A failed option read
    // is shown and refuses the save.
    QCoro::Task<bool> checkEqual();

private:
    BillCommonMixinEx *m_page;
    SourceBillDecl m_decl;
};
