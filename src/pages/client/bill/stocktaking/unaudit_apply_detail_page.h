#pragma once
// The un-audit request editor (反审核申请): a request to take one audited bill back to unaudited,
// naming the bill's kind and code, with a remark. An approver with the un-audit right carries it
// out on the same page. Before saving and before carrying out, the page asks the server which
// receipts and fee bills hang on the bill and names them in the confirmation. A money-family
// page with its own footer and save (保存 leaves editing and reloads; no 草稿, no receipt).
#include "mixins/bill_common_mixin.h"

class UnauditApplyDetailPageState : public BillCommonMixin
{
    Q_OBJECT
public:
    using BillCommonMixin::BillCommonMixin;

    const BillKind &kind() const override;
    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    bool canEdit() const override;
    bool canDel() const override;
    bool canUnaudit() const;
    bool showsAddIcon() const override { return !id.isEmpty() && canAdd(); }
    bool ownsFooter() const override { return true; }
    QList<BillMenuItem> footerButtons() const override;
    bool offersReceipt() const override { return false; }

    // The kind picker: the row's id and name; another list page of the kind empties the bill.
    QCoro::Task<void> selectBillType();
    // The bill picker: the kind's own list as a picker of audited bills for this use.
    QCoro::Task<void> selectBillCode();
    // "回款单:[a,b]费用单:[c]" of the bill's related bills; a failure is shown and raised. As a check
    // of a save (`saveChecks`, the checks' token) it is read under the save's wait, and its
    // failure is the save's to tell.
    QCoro::Task<QString> getConfirmMessage(std::optional<CancelToken> saveChecks = std::nullopt);
    // The save (debounced): on success the request is shown read-only, loaded again.
    QCoro::Task<void> doSaveRequest();
    // 反审核 (debounced): the related bills named, confirmed, then ".state" {id, state: 1}.
    QCoro::Task<void> doUnaudit();
    // The add icon: while editing with changes it asks first.
    QCoro::Task<void> addFromIcon();

protected:
    QCoro::Task<void> dispatchAction(QString key) override;

private:
    void runButton(const QString &key) const;
};

class Page;
// "/client_unaudit_apply_detail"
Page *createUnauditApplyDetailPage();
