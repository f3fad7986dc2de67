#pragma once
// The money bills' editor (and the three purchase bills that carry goods): saved and audited in
// one post. 草稿 saves state 0 and stays in edit mode; 保存 saves state 1, leaves edit mode and
// then prints or previews when the kind's print setting says so. New bills become editable
// before their set-up runs; a saved bill offers 新增 on the same page. Rights are the
// permission flags alone. The back guard asks only after a change.
//
//   class PayableFeeDetailPageState : public BillCommonMixin {
//       const BillKind &kind() const override { return BillKinds::get("payable_fee"); }
//   };
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_print_actions.h"

class BillCommonMixin : public BillCommonCore
{
    Q_OBJECT
public:
    explicit BillCommonMixin(QObject *parent = nullptr);

    BillAppBarMixin appBar;
    BillPrintActions print;

    // 草稿 (no params) or 保存 ({state: 1}); debounced. 保存 audits the bill, which the toast
    // kAuditedOnSaveText says.
    QCoro::Task<void> doSave(Row params = Row::object());
    static constexpr const char *kAuditedOnSaveText = "保存成功，单据已审核";
    QCoro::Task<void> doDelete();
    // Asks only when the bill is editable and changed.
    QCoro::Task<bool> leaveQuestion() override;
    // The totals the footer shows ({quantity, amount}); none: no totals lines.
    virtual Row footerTotals() const { return Row::object(); }
    // The footer's buttons now: 删除 (a saved bill the user may delete), 草稿 and 保存 (the user
    // may add or edit).
    bool showsDelete() const { return !id.isEmpty() && canDel(); }
    bool showsSave() const { return canAdd() || canEdit(); }
    // A saved bill shows its plain title and the add icon.
    virtual bool showsAddIcon() const { return !id.isEmpty(); }
    // A kind with a footer of its own (反审核申请: 取消/保存, 编辑/删除/反审核) gives its buttons
    // here, in place of 删除, 草稿 and 保存; each button's id is the action it runs.
    virtual bool ownsFooter() const { return false; }
    virtual QList<BillMenuItem> footerButtons() const { return {}; }
    // A saved bill offers 打印小票 and 预览小票 (a kind without a receipt: false).
    virtual bool offersReceipt() const { return true; }

protected:
    QCoro::Task<void> saveAsPressed(Row extra) override;
    // A draft found on the server stays open for editing, as a saved draft does.
    void showTakenBill() override { setEditable(isDraft()); }
    // "draft", "save", "delete", "add", "print", "preview", and the shared ones.
    QCoro::Task<void> dispatchAction(QString key) override;
    QCoro::Task<void> doAdd(bool startUp) override;
};
