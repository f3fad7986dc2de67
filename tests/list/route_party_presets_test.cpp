// The bill lists another page opens for one party (a customer's, a warehouse's or a supplier's
// bills) against the sandbox: the party goes into every request; a name the opener leaves out is
// the id, a name it gives (an empty one too) is taken as given.
#include "list_fixture.h"

#include "pages/client/bill/payment/payment_lists.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_list_page.h"
#include "pages/client/bill/receipt/receipt_list_page.h"
#include "pages/client/bill/sale_inbound_return/return_list_pages.h"
#include "pages/client/bill/sale_outbound/sale_outbound_list_page.h"
#include "utils/session/app_util.h"

using namespace listtest;

namespace {

// Runs the route tests with a signed-in user row. The row sits in a static member of AppUtil, so
// it outlives a single test unless it is reset.
class RoutePartyPresetTest : public ListTest
{
protected:
    // The base fixture is set up first and the user row is put on top of it; TearDown undoes the
    // two in reverse order.
    void SetUp() override
    {
        ListTest::SetUp();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "9"})");
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        ListTest::TearDown();
    }
};

} // namespace

TEST_F(RoutePartyPresetTest, AnOmittedNameIsTheIdAndAGivenOneIsKept)
{
    // One row per list: how to build its state, the request to look for, and the two keys that
    // carry the party. The keys serve both as route arguments and as filter fields, so one table
    // drives input and expectation.
    struct List {
        const char *name;
        std::function<ListPageStateMixin *()> make;
        const char *method;
        const char *idKey;
        const char *nameKey;
    } lists[] = {
        {"outbound", [] { return new SaleOutboundListPageState(false); }, "sale_outbound.list", "customer_id", "customer_name"},
        {"return", [] { return new SaleInboundReturnListPageState(false); }, "sale_inbound_return.list", "warehouse_id",
         "warehouse_name"},
        {"purchase receipt", [] { return new PurchaseInboundListPageState; }, "purchase_inbound.list", "supplier_id", "supplier_name"},
        {"receipt", [] { return new ReceiptListPageState(false); }, "receipt.list", "customer_id", "customer_name"},
        {"payment", [] { return new SupplierMoneyListPageState(QStringLiteral("payment")); }, "payment.list", "supplier_id",
         "supplier_name"},
    };
    struct Given {
        const char *name;
        // nullopt means the key is left out of the arguments; "" means the key is there with an
        // empty value. The two must stay apart, because the first shows P7 and the second shows
        // nothing.
        std::optional<const char *> partyName;
        const char *shown;
    } givens[] = {
        {"no name", std::nullopt, "P7"},
        {"a name", "岚曜服饰", "岚曜服饰"},
        {"an empty name", "", ""},
    };
    for (const List &l : lists) {
        for (const Given &g : givens) {
            SCOPED_TRACE(std::string(l.name) + ", " + g.name);
            // Drops the requests of the previous pair, so that the count of one below covers this
            // list and this name alone.
            sandbox().clearRequests();
            Row args = Row::object();
            args[l.idKey] = "P7";
            // Tests whether a name was given, not whether it has text, so the empty name still
            // reaches the arguments.
            if (g.partyName)
                args[l.nameKey] = *g.partyName;
            std::unique_ptr<ListPageStateMixin> state(l.make());
            startAndWait(*state, args);
            const std::vector<Row> bodies = listBodies(l.method);
            // An assertion rather than an expectation, since the next lines index the first body.
            ASSERT_EQ(bodies.size(), 1u);
            EXPECT_EQ(bodies[0]["filter"][l.idKey], "P7");
            // With only customer_id = P7 given, the filter must hold customer_id = P7 and
            // customer_name = P7.
            EXPECT_EQ(bodies[0]["filter"][l.nameKey], g.shown);
            // The state is disposed while still alive; the unique_ptr deletes it only at the end
            // of this round.
            state->dispose();
        }
    }
}
