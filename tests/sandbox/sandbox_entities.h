#pragma once
// Generic in-memory rows per entity with the list, get, add, set, del, state, finish and cancel
// methods every entity of the servers answers. Not thread-safe: the server holds its lock.
#include "sandbox/sandbox_bill_kinds.h"
#include "sandbox/sandbox_reply.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace sandbox {

class EntityStore
{
public:
    // The storage name of an entity: "company_v2" keeps its rows under "company", unless a fixture
    // of its own stands under "company_v2".
    std::string storageName(const std::string &entity) const;

    // A fixture file holds either a plain array of rows or
    // {"rows": [...], "extra": {columns, fixedLeftColumns, ...}, "sum_fields": ["amount", ...]}.
    // Returns false with `error` set when the content has neither shape.
    bool load(const std::string &entity, const json &content, std::string &error);

    json rows(const std::string &entity) const;
    void setRows(const std::string &entity, json rows);
    // Every entity stored, by name.
    std::vector<std::string> names() const;
    json *find(const std::string &entity, const std::string &id);
    // A data set's sample bills get the keys the server composes on a saved bill (the customer's
    // own-shop mark and discount, the outbound lines' first-outbound mark) where they carry none;
    // run once every entity of the data set is loaded.
    void composeSampleBills();

    // Answers "<entity>.<verb>"; nullopt for a verb that is not a generic one. `caller` is the
    // signed-in user's row (the maker of a new bill), null when unknown.
    std::optional<Reply> call(const std::string &entity, const std::string &verb, const json &body,
                              const json *caller = nullptr);

    // "rpt_table.dispose": forgets a result set. `heardAt` is when the server heard the release,
    // in the order it hears its requests (Call::heardAt).
    void dispose(const std::string &rpttag, std::uint64_t heardAt);
    // The tags of the result sets of an entity still kept (not yet disposed), oldest first.
    std::vector<std::string> openResults(const std::string &entity) const;
    // The list request whose result set a tag names for a read the server heard at `heardAt`: the
    // result set kept, or released after the read came (a server takes its requests in the order
    // they came: a read held at the server while the release overtook it is answered from it);
    // null for a tag it never gave and for a read that came after the release.
    const json *resultRequest(const std::string &rpttag, std::uint64_t heardAt) const;

    // The day ("yyyy-MM-dd") that a list's "date_type" counts from; empty: lenient lists.
    void setToday(std::string today) { today_ = std::move(today); }
    // Whether a list request with a filter key the sandbox cannot apply fails (tests) or is
    // answered as if the key were not there (the demo program, which logs it).
    void setStrictFilters(bool strict) { strictFilters_ = strict; }
    // Whether a receipt's money goes on the pay line of the bill it settles too (Options).
    void setSettlementOnPayLines(bool onPayLines) { settlements_.onPayLines = onPayLines; }
    void setListOrder(ListOrder order) { listOrder_ = order; }

private:
    struct Entity {
        json rows = json::array();
        json extra = json::object();
        std::vector<std::string> sumFields;
        std::vector<std::string> extraFields; // sent besides the asked outfields
        // The fixture's columns go out even to a request that asked for none (servers that send
        // a layout to the reports anyway).
        bool keepColumns = false;
    };
    struct ResultSet {
        std::string entity;
        json rows;
        json total;
        json extra = json::object(); // what a computed report adds to its first page's extra
        json request;                // the list request it answers
    };

    Reply list(const std::string &entity, const json &body);
    Reply get(const std::string &entity, const json &body);
    Reply save(const std::string &entity, const json &body, bool adding, const json *caller);
    // "unaudit_apply.state": the request's bill taken back to unaudited, the request marked
    // carried out by the caller now.
    Reply carryOutUnaudit(const json &body, const json *caller);
    Reply del(const std::string &entity, const json &body);
    Reply flag(const std::string &entity, const json &body, const std::string &bodyKey,
               const std::string &rowKey, const json &defaultValue);
    // The rows of the table an entity's records are kept in on the servers: its own and those of
    // the entities sharing the table.
    std::vector<const json *> tableRows(const std::string &name) const;
    // A new record's id, new in its table.
    std::string newId(const std::string &name) const;
    // A new bill's number: `prefix` and one past the highest number its table holds or the store
    // ever gave it.
    std::string newCode(const std::string &name, const std::string &prefix);
    // Why a save that gives a record of `name` the code `code` is refused (empty when it is not):
    // another record of its table holds the code (`own` is the record being set, null on an add).
    std::string heldCode(const std::string &name, const std::string &code, const json *own) const;
    // Shops are customer records: the rows of "customer" with the shops, of "shop" with the
    // customers marked as own shops (`own` is the entity's stored rows).
    json partyRows(const std::string &name, const json &own) const;
    static void markShops(json &rows);
    void markFirstOutbounds(const BillKindDecl &kind, json &bill);
    // Every outbound's first-outbound marks worked out again: a bill stored, audited, un-audited
    // or deleted changes what the customer's later bills were the first to ship.
    void refreshFirstOutbounds();
    static bool movesFirstOutbounds(const std::string &storage);
    // What a bill's save, audit, un-audit or deletion moves, from the bill as it was (`before`, an
    // empty object for a new one) to the bill as it is (`after`, null when deleted): the bills a
    // money bill settles (settleLinkedBills, with the account set's pay ways) and the balances of
    // the parties its audited amount is owed by (a customer's receivable, a supplier's payable).
    void settle(const BillKindDecl &kind, const json &before, const json *after);
    void moveBalances(const BillKindDecl &kind, const json &before, const json *after);
    // The same, each state of the bill against what the money bills had brought it then.
    void moveBalances(const BillKindDecl &kind, const json &before, const json *after, const MoneyBrought &broughtBefore,
                      const MoneyBrought &broughtAfter);
    // Whether `row` is one of the stored rows of `entity` itself (not of a kind sharing its ids).
    bool holds(const std::string &entity, const json *row) const;
    void completeSavedRecord(const std::string &entity, json &row, const std::vector<std::string> &fields, const json &data);
    // Why a save of a master record is refused for its name (empty when it is not).
    std::string unnamedRecord(const std::string &entity, const json &body, bool adding);
    void markDistributing(const BillKindDecl &kind, const json &bill);

    std::map<std::string, Entity> entities_;
    std::map<std::string, ResultSet> results_;
    std::deque<std::string> resultOrder_; // oldest first, so old result sets are dropped
    struct Released {
        json request;          // the list request of the result set
        std::uint64_t heardAt; // when its release came
    };
    std::map<std::string, Released> released_; // the result sets disposed, by tag
    int tagCounter_ = 0;
    std::map<std::string, long long> lastNumbers_; // the last number newCode gave, by table
    Settlements settlements_;
    std::string today_;
    bool strictFilters_ = true;
    ListOrder listOrder_ = ListOrder::AsAsked;
};

} // namespace sandbox
