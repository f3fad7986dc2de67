#pragma once
// What one bill kind is, as plain data: every editor page of a kind reads its settings from here
// rather than from a web of overrides, so the kinds can be read side by side (docs/bill-kinds.md)
// and a new page is a row of this table plus its own hooks.
//
// The company pages of three wholesale kinds are not rows of their own: `companyVariant()` derives
// them (entity "company_" + id, their titles, their permission app ids).
#include <QList>
#include <QString>
#include <QStringList>

enum class BillFamily {
    // Saved as drafts (state 0), audited through ".state" {id, state: 1}.
    Goods,
    // Saved and audited in one post: 保存 sends state 1, 草稿 state 0.
    Money,
};

// Where a value of the save body comes from.
enum class SaveSource {
    Header,        // the record's key, unchanged (null when absent)
    TrimmedRemark, // the remark field's text, blanks around removed
    GoodsDetail,   // the goods lines built for saving; empty refuses the save
    StateInt,      // 1 when the save was asked with state 1, else 0
    StateBool,     // the same as true/false
    Page,          // the page puts it in itself (money received, payments ...)
    DecimalText,   // a stored amount sent back as an exact decimal, a number; null when no number
    TrimmedText,   // a typed field's text (the page's headerText) without blanks around
};

struct SaveField {
    QString name;
    SaveSource source = SaveSource::Header;
};

// Whether a goods grid shows tag prices (吊牌价/吊牌额) instead of the bill's working price.
enum class UnitPricePolicy {
    Never,  // always the working price under the kind's price title
    Switch, // the user switches between them
    Always, // always tag prices
};

// Whether a print names the prices the goods rows show (the print extra "useUnitPrice": tag prices
// or the bill's own): never; only from a wide window, as a phone's print row has no price mode; or
// from every window.
enum class PrintPriceMode {
    None,
    WhenWide,
    Always,
};

// Whether the goods grid turns to sizes as columns by itself about half a second after the editor
// opened on a wide window.
enum class SizesAcrossOnOpen {
    Never,
    Always,    // every bill, new or saved
    SavedBill, // a saved bill only; a new bill started on the page goes back to one row per size
};

// What a bill must hold before it is saved, as the save refuses it: a header key that must be set
// ("warehouse_id", "仓库不能为空"), or with an empty key the goods lines (refused as
// BillSaveChecks::hasLines refuses them for every page). With an option (its suffix after the
// kind's name, "must_salesman") the key is required only while that server option is on.
struct SaveRequirement {
    QString key;
    QString refusal;
    QString option = {};
};

struct BillKind {
    QString appId;     // entity of the server methods and of the print settings
    QString nodeAppId; // permission app id; empty: "app_" + appId
    QString title;
    BillFamily family = BillFamily::Goods;
    bool carriesGoods = true;

    // A company page exists: its entity is "company_" + appId unless keepsAppIdOnCompany.
    QString companyTitle;
    QString companyNodeAppId;
    bool keepsAppIdOnCompany = false;

    // Kinds offered in the new bill's title drop-down (ids of this table).
    QStringList dropDownKinds;
    bool offersFinish = false; // 完成
    // The right 完成 needs besides isadmin ("finish1"). With it only an audited bill (state 1)
    // that is not finished yet offers 完成; empty: every saved bill that is not a draft.
    QString finishRight;
    bool offersCancel = false; // 作废
    // The right 作废 needs besides isadmin ("cancel"). With it only an audited bill (state 1) that
    // is not cancelled yet offers 作废; empty: every saved bill that is not a draft.
    QString cancelRight;
    // A bill that is finished or cancelled is closed: it offers neither 完成 nor 作废 any more.
    bool closedOffersNoFinishOrCancel = false;

    // The save body's fields, in the order they are posted.
    QList<SaveField> saveFields;
    // The save's first refusals, in order (BillSaveChecks::requirements): what the bill must hold.
    QList<SaveRequirement> saveRequires;
    // The header fields the kind's options require ("<kind>_must_salesman": salesman_id), in the
    // order its save checks them, after the fields above: the checks refuse by these rows, and the
    // keyboard goes to such a field while the option is on and the bill lacks it.
    QList<SaveRequirement> optionRequires;
    // The keys of a goods line the save sends, in this order (a key the line lacks goes as null);
    // empty: every key the goods lines give.
    QStringList saveLineKeys;
    // Record keys a copy into another kind leaves behind besides id and code.
    QStringList copyDropKeys;
    // Record keys a bill copied in to this kind starts with as empty texts (its link to a source
    // bill belongs to the bill it was made on).
    QStringList copyClearKeys;

    // Prices: the goods key the working price starts from, the other keys offered, the column title.
    QString priceField;
    QStringList priceFields;
    // Kinds priced by the Outbound mode: the price field of a mode outside the four (empty: the
    // kind's page decides).
    QString outboundModeFallback;
    // The fallback is the configured default outbound price ("sale_outbound_default_price"),
    // "buprice" when that is empty, as the sale outbound has it; wins over outboundModeFallback.
    bool outboundModeFallsBackToConfig = false;
    // The returns' fallback: the configured default sales-return price
    // ("sale_inbound_return_default_price"), "buprice" when that is empty; wins over both above.
    bool outboundModeFallsBackToReturnConfig = false;
    QString priceColumnTitle = QStringLiteral("单价");
    UnitPricePolicy useUnitPrice = UnitPricePolicy::Never;
    PrintPriceMode printPriceMode = PrintPriceMode::None;
    bool canEditPrice = true;
    // Extra grid columns of the kind (record keys of a goods line).
    QStringList extraColumns;

    // Stock: whether the kind reads "<appId>_input_stock_type" and checks before saving, the record
    // key of the warehouse the stock is taken from, and whether "<appId>_save_must_exist_stock" may
    // forbid saving beyond stock.
    bool checksStock = false;
    QString warehouseKey;
    bool mustExistOption = false;
    // The save and the audit each have a must-exist option ("<kind>_save_must_exist_stock",
    // "<kind>_audit_must_exist_stock"), and "<kind>_supercheck_can_overstock" lets a user with the
    // super-check right save or audit past it after a warning.
    bool auditMustExistOption = false;

    // Entry panel flags.
    bool showDeliveryDate = false;
    bool mustPositive = false;
    bool mustPriceInteger = false;
    // The entry panel's record link (label, list method, detail method); empty label: none.
    QString recordLabel;
    QString recordQueryApi;
    QString recordDetailApi;

    // The editor's barcode bar shows only once asked for (条码输入 or F2), not with every edit.
    bool barcodeBarOnRequest = false;
    // ... except on a phone, where the bar shows whenever the bill is edited.
    bool barcodeBarAlwaysWhenNarrow = false;
    // The editor offers 扫码添加 (a code read by the camera, with the page's camera filter).
    bool offersCameraScan = false;
    // The goods grids add 零售价 and 折扣 (the tag price and the price's share of it).
    bool retailPriceColumns = false;
    // Below the wide breakpoint the editor shows the goods as cards, not as the grid.
    bool goodsCardsWhenNarrow = false;
    // On a wide window the editor keeps its bill actions, header fields and remark in a tool block
    // under the app bar (a button strip, one row of fields, the remark row) and the bill number,
    // maker, size switches and totals in a summary row under the grid; the app bar keeps only
    // 历史记录, 复制到 and 新增.
    bool wideToolBlock = false;
    SizesAcrossOnOpen sizesAcrossOnOpen = SizesAcrossOnOpen::Never;
    // 批量修改 asks for the price right (can_edit_price); a kind whose prices are not the user's
    // (stocktaking) offers it to everyone editing.
    bool batchEditNeedsPriceRight = true;

    // 新增 of a saved bill starts the next bill on the same page (the route's presets read again),
    // instead of opening the kind's editor anew in its place.
    bool newBillInPlace = false;

    // The mini-program notice of an audited bill ("mpsendmessage" {msg_type, bill_id}); empty:
    // the kind sends none.
    QString noticeMsgType;

    // Print texts.
    QString printTaskName;
    QString shareTitle;

    // Its list, where the list is declared from the row (kinds sharing one list page): what its
    // search box searches by, the state choice's name for a saved bill ("已付款"), and whether a
    // supplier's page opens it filtered by that supplier (the route's supplier_id/supplier_name).
    QString listSearchHint;
    QString listSavedName = QStringLiteral("已保存");
    bool listTakesRouteSupplier = false;

    // The company page reads the plain kind's options ("sale_outbound_..." on "company_sale_outbound").
    bool companyReadsPlainOptions = false;
    // Set on such company pages: the plain kind whose options they read.
    QString optionAppId;
    // Set on every company page with an entity of its own: the plain kind whose table holds its
    // bills, one id space (a company bill's id names the one bill through either kind's methods).
    QString plainAppId;

    // What the editor tells the list that opened it, as a change of type 0, so that the list asks
    // again on return whatever "list_requery_when_detailback" says: nothing; its deletion only (a
    // list that keeps its rows on return still drops the bill); or every change it makes (saves,
    // state changes, the deletion), for a list whose rows follow what the editor decides.
    enum class ListReports { Nothing, Deletion, EveryChange };
    ListReports reportsToList = ListReports::Nothing;

    // ---- derived ----
    QString permAppId() const;
    // appId + "." + verb: "get", "add", "set", "del", "state", "finish", "cancel", "print_data", "print".
    QString method(const QString &verb) const;
    QString listRoute() const;
    // The kind the server options are named after: a company page reads its plain kind's options.
    QString optionKind() const { return optionAppId.isEmpty() ? appId : optionAppId; }
    QString option(const char *suffix) const { return optionKind() + QLatin1Char('_') + QLatin1String(suffix); }
    QString stockTypeOption() const;
    QString mustExistStockOption() const;
    bool hasCompanyVariant() const { return !companyTitle.isEmpty(); }
    // The company page of this kind; the kind itself when it has none.
    BillKind companyVariant() const;
    // Names of the save fields, in order (the envelope's "fields").
    QStringList saveFieldNames() const;
    // The price field the Outbound mode text selects, with the kind's fallback for another text.
    QString outboundModePriceField(const QString &mode) const;
};

namespace BillKinds {

// Every kind of the table (goods kinds first, then money kinds), company pages not included.
const QList<BillKind> &all();
// The kind of that id, company pages included ("company_sale_outbound"); nullptr when unknown.
const BillKind *find(const QString &appId);
// The kind with that id; raises AppError for an unknown id (a programming error of a page).
const BillKind &get(const QString &appId);
// The company page of the kind with that id (the kind itself when it has none), kept for the
// program's life; raises AppError for an unknown id.
const BillKind &companyPage(const QString &appId);
// What the ledger keys a write on the record `id` of `method`'s entity by (PendingWrites::
// recordKey): a company bill by its plain kind's table, as the one bill it is, so that its page, a
// report's row of the plain kind and its print meet whichever kind's methods name it; any other
// record by its own entity.
QString recordKey(const QString &method, const QString &id);

} // namespace BillKinds
