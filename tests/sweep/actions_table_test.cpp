// The actions a user can leave while they wait, per page kind: every bill kind of the kinds' table
// (its company page too) and every kind of record page, each on the page the route table opens
// for it. Per kind: 新增 on a saved one (every read it makes), the first read of a header field's
// picker opened from a new one, and the reload after a save of a saved one. Each case holds the
// read, leaves the page that waits on it, lets the read go, and checks that nothing of the gone
// page shows, asks, opens or sends anything, as the route sweep does.
//
// It relies on the demo data set's record 1 of each kind: the saved bill or record 新增 starts from
// and the one saved (a bill made a draft first, so that it can be changed and saved).
#include "sweep/page_kinds.h"
#include "sweep/sweep_runner.h"

#include "widgets/form/form_util.h"

#include <QLineEdit>

#include <map>

namespace {

using sweep::actionOf;
using sweep::headerControlOf;
using sweep::idOne;
using sweep::PageKind;

// The field a user taps to pick a value on the page being edited: a bill's first header field of
// its pickers that is shown, a record form's first field that opens one (a tap field).
QWidget *firstPickerField(Page *page)
{
    if (BillCommonCore *bill = billStateOf(page)) {
        for (const BillHeaderField &f : bill->headerFields()) {
            if (f.type != BillHeaderField::Type::Picker)
                continue;
            QWidget *c = headerControlOf(page, f.idKey);
            if (c && c->isVisible() && c->isEnabled())
                return c;
        }
        return nullptr;
    }
    for (FormTextField *f : page->findChildren<FormTextField *>())
        if (f->isVisible() && f->isEnabled() && f->model().onTap && f->lineEdit())
            return f->lineEdit();
    return nullptr;
}

// What the user does, and which of the reads it makes are held.
enum class Action { NewFromSaved, PickerFirstRead, ReloadAfterSave };
constexpr Action kActions[] = {Action::NewFromSaved, Action::PickerFirstRead, Action::ReloadAfterSave};

QString actionName(Action a)
{
    switch (a) {
    case Action::NewFromSaved:
        return QStringLiteral("新增 of a saved one");
    case Action::PickerFirstRead:
        return QStringLiteral("a picker's first read");
    case Action::ReloadAfterSave:
        return QStringLiteral("the reload after a save");
    }
    return {};
}

struct ActionCase {
    PageKind kind;
    Action action;
    sweep::Heard held;
    int nth = 1;
    QString step() const
    {
        return QStringLiteral("%1 (%2) %3: hold %4#%5").arg(kind.name, kind.route, actionName(action), held.text()).arg(nth);
    }
};

constexpr int kActionShards = CORVANE_SWEEP_ACTION_SHARDS;
// The write's delay in the step programs: short, so that a case looks at its mask soon.
constexpr int kWriteDelayMs = 300;

class ActionsTable : public sweep::SweepProgram, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        SweepProgram::SetUp();
        if (isStepProgram())
            testsupport::setWriteSilence(kWriteDelayMs);
    }

    // The bill 1 of a bill kind as the data set holds it, made a draft, so that it can be changed
    // and saved again; each save case starts from it, whatever an earlier save made of it.
    void makeDraft(const PageKind &kind)
    {
        if (kind.bill)
            m_dataSet.restore(sandbox(), kind.entity, true);
    }
    sweep::DataSetRows m_dataSet;

    // The page of `kind` opened for the action and brought to the point where the user's press
    // comes: nullptr, with why, when it did not get there.
    Page *prepare(const PageKind &kind, Action action, QString *why)
    {
        if (!freshSelection(why))
            return nullptr;
        if (action == Action::ReloadAfterSave)
            makeDraft(kind);
        openRoute(kind.route, action == Action::PickerFirstRead ? Row::object() : idOne());
        if (!waitQuiet(300, 30000)) {
            *why = QStringLiteral("the page did not come to rest while it opened");
            return nullptr;
        }
        Page *page = app->currentPage();
        if (!page || page->routeName() != kind.route) {
            *why = QStringLiteral("the page did not open (on top: %1)").arg(app->currentRoute());
            return nullptr;
        }
        if (action == Action::ReloadAfterSave) {
            if (QAbstractButton *edit = actionOf(page, QStringLiteral("edit"))) {
                QTest::mouseClick(edit, Qt::LeftButton);
                waitQuiet();
            }
        }
        forgetRequests();
        return page;
    }

    // The user's press of the action on `page`; false, with why, where the page offers none.
    bool press(Page *page, Action action, QString *why)
    {
        QWidget *target = nullptr;
        switch (action) {
        case Action::NewFromSaved:
            target = actionOf(page, QStringLiteral("add"));
            break;
        case Action::PickerFirstRead:
            target = firstPickerField(page);
            break;
        case Action::ReloadAfterSave:
            target = actionOf(page, QStringLiteral("save"));
            break;
        }
        if (!target) {
            *why = QStringLiteral("not offered (the page shows %1)").arg(sweep::shownButtons(page));
            return false;
        }
        // A save goes on through what it asks (支付金额不等于本单金额，是否继续保存？ ...) until the
        // program rests or the case has its read.
        m_agreeing = action == Action::ReloadAfterSave;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        return true;
    }

    // The case: the read held, the page that waits on it left, the read let go, and what the
    // program did after that.
    QStringList runCase(const ActionCase &c)
    {
        QStringList out;
        QString why;
        QString left; // the page that waited
        Page *page = prepare(c.kind, c.action, &why);
        if (!page || (holdNth(c.held, c.nth), !press(page, c.action, &why))) {
            sandbox().clearFaults();
            backToBase();
            return {QStringLiteral("the case could not be set up: ") + why};
        }
        const QPointer<Page> waiting = page;
        const bool asked = waitAskedOrAtRest(c.held, c.nth);
        m_agreeing = false;
        if (!asked) {
            sandbox().clearFaults();
            QStringList heard;
            for (const sweep::Heard &h : heardSince())
                heard << h.text();
            out << QStringLiteral("the action did not ask it this time (it asked %1 after it: %2)").arg(askedOf(c.held)).arg(heard.join(QLatin1Char(' ')));
        } else {
            // While it is held, its mask says what it waits for, and offers 停止等待 where it holds
            // every key.
            out << maskWhileHeld(kWriteDelayMs, QStringLiteral("%1 %2, holding %3").arg(c.kind.route, actionName(c.action), c.held.text()));
            // The page that waits is left: a picker opened over the page alone, else the page.
            QString top = sweep::kBaseRoute;
            int depth = 1;
            left = app->currentRoute();
            if (app->currentPage() != waiting && waiting && app->depth() > 2) {
                top = c.kind.route;
                depth = 2;
                QPointer<Page> picker = app->currentPage();
                auto *back = picker->appBar()->findChild<QToolButton *>(QStringLiteral("appBarBack"));
                if (back && back->isVisible())
                    QTest::mouseClick(back, Qt::LeftButton);
                else
                    QTest::keyClick(app.get(), Qt::Key_Escape);
                if (!testsupport::waitUntil([&] { return !picker || app->currentPage() != picker; }, 5000))
                    out << QStringLiteral("the picker could not be left while it waited");
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } else if (!leaveToBase(&why)) {
                out << QStringLiteral("the page could not be left while it waited: ") + why;
                app->replaceAll(sweep::kBaseRoute);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            out << loadingAfterLeave();
            out << releaseAndLook(c.held, marks(), top, depth);
        }
        backToBase();
        if (!out.isEmpty() && !left.isEmpty())
            out.first().prepend(QStringLiteral("(%1 left) ").arg(left));
        return out;
    }

    // The reads of the action that its cases hold: 新增's every read, the picker's first, and what
    // the page reads after the save's write (its record again, what it shows with it).
    static std::vector<std::pair<sweep::Heard, int>> heldOf(Action action, const std::vector<sweep::Heard> &heard)
    {
        std::vector<std::pair<sweep::Heard, int>> out;
        std::map<sweep::Heard, int> seen;
        bool written = false;
        for (const sweep::Heard &h : heard) {
            const int nth = ++seen[h];
            const QString method = QString::fromStdString(h.method);
            const bool write = method.endsWith(QStringLiteral(".set")) || method.endsWith(QStringLiteral(".add"));
            if (action == Action::NewFromSaved || (action == Action::ReloadAfterSave && written && !write))
                out.push_back({h, nth});
            if (action == Action::PickerFirstRead) {
                out.push_back({h, nth});
                break;
            }
            written = written || write;
        }
        return out;
    }
};

} // namespace

TEST_P(ActionsTable, EachActionOfEachPageKindIsLeftWhileItsReadIsHeld)
{
    if (startedTheStepPrograms())
        return;
    sweep::StepLog log(sweep::stepRunDir());
    sweep::findOnce(log, QStringLiteral("find the page kinds"), [](QStringList *failures) {
        Row found = Row::object();
        found["kinds"] = sweep::pageKindsRow(sweep::findPageKinds(failures));
        return found;
    });
    // This shard's page kinds.
    std::vector<PageKind> kinds;
    int index = 0;
    for (const Row &kept : log.kept())
        if (kept.contains("kinds"))
            for (const PageKind &kind : sweep::pageKindsOf(kept["kinds"])) {
                if (sweep::chosen(kind.name + QLatin1Char(' ') + kind.route) && index++ % kActionShards == GetParam())
                    kinds.push_back(kind);
            }
    // What each action asks, once per run.
    for (const PageKind &kind : kinds) {
        for (const Action action : kActions) {
            const QString step = QStringLiteral("listen to %1 (%2) %3").arg(kind.name, kind.route, actionName(action));
            sweep::findOnce(log, step, [&](QStringList *failures) {
                QString why;
                Row found = Row::object();
                found["kind"] = toStd(kind.name);
                found["action"] = int(action);
                Page *page = prepare(kind, action, &why);
                if (!page) {
                    *failures << why;
                } else {
                    const Marks before = marks();
                    if (press(page, action, &why)) {
                        if (!waitQuiet(300, 30000))
                            *failures << QStringLiteral("the program did not come to rest after the press");
                        m_agreeing = false;
                        found["heard"] = sweep::heardRow(heardSince());
                        found["said"] = toStd(didAfter(before, app->currentRoute(), app->depth()).join(QStringLiteral("; ")));
                    } else {
                        found["offered"] = toStd(why);
                    }
                }
                backToBase();
                *failures << unanswered();
                return found;
            });
        }
    }
    std::vector<ActionCase> cases;
    for (const Row &found : log.kept()) {
        if (!found.contains("heard"))
            continue;
        const QString name = QString::fromStdString(found["kind"].get<std::string>());
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const PageKind &k) { return k.name == name; });
        if (kind == kinds.end())
            continue;
        const Action action = Action(found["action"].get<int>());
        for (const auto &[h, nth] : ActionsTable::heldOf(action, sweep::heardOf(found["heard"])))
            cases.push_back({*kind, action, h, nth});
    }
    runCasesAndEnd(log, cases, [this](const ActionCase &c) { return runCase(c); });
}

INSTANTIATE_TEST_SUITE_P(Shards, ActionsTable, ::testing::Range(0, kActionShards));
