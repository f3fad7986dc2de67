// The staff list's cards: a reply of 200 staff rows whose shops and roles come as JSON texts is
// taken in (decoded once, as the list does on every reply) and the 1280x720 card viewport is
// built and painted with the page's own card texts. Goal: under 16 ms for the whole step; the
// paint itself reads the decoded lists and never parses.
#include "widget_bench_main.h"
#include "pages/client/staff/staff_pages.h"
#include "widgets/list/card_columns.h"
#include "widgets/list/list_card.h"

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QSize kViewport(1280, 720);

// The list state with its reply step reachable from here.
class BenchStaffList : public StaffListPageState
{
public:
    using StaffListPageState::prepareRows;
};

Rows staffReply(int n)
{
    Rows rows;
    for (int i = 0; i < n; ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i + 1);
        r["code"] = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')).toStdString();
        r["name"] = QStringLiteral("员工 %1").arg(i + 1).toStdString();
        r["state"] = i % 9 == 0 ? 0 : 1;
        r["isadmin"] = i % 25 == 0;
        r["shops"] = R"([{"id":"1","name":"解放路店"},{"id":"2","name":"湖滨银泰店"}])";
        r["roles"] = i % 7 == 0 ? R"([])" : R"([{"id":"1","name":"店长"},{"id":"2","name":"收银"}])";
        rows.push_back(std::move(r));
    }
    return rows;
}

void BM_StaffReplyAndPaint(benchmark::State &state)
{
    BenchStaffList list;
    const Rows reply = staffReply(200);
    Rows rows;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(kViewport);
    auto build = [&list, &rows](int row) -> QWidget * {
        const Row &r = rows[static_cast<size_t>(row)];
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        col->addWidget(new QLabel(list.itemTitle(r)));
        col->addWidget(new QLabel(list.itemSubTitle(r)));
        return new ListCard(row, content, false);
    };
    auto *cards = new CardColumns(&area, build);
    cards->setColumnCount(3);
    area.show();
    QApplication::processEvents();
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        rows = reply;
        list.prepareRows(rows, 0, static_cast<int>(rows.size()) - 1);
        cards->reset(static_cast<int>(rows.size()));
        QApplication::processEvents();
        area.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["built"] = cards->builtCount();
}
BENCHMARK(BM_StaffReplyAndPaint)->Unit(benchmark::kMillisecond);

// The reply step alone: 200 rows copied in and their lists decoded.
void BM_StaffReplyDecode(benchmark::State &state)
{
    BenchStaffList list;
    const Rows reply = staffReply(200);
    for (auto _ : state) {
        Rows rows = reply;
        list.prepareRows(rows, 0, static_cast<int>(rows.size()) - 1);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StaffReplyDecode)->Unit(benchmark::kMillisecond);

// Painting alone, as a scroll or an expose repaints: the cards only read what was decoded.
void BM_StaffViewportRepaint(benchmark::State &state)
{
    BenchStaffList list;
    Rows rows = staffReply(200);
    list.prepareRows(rows, 0, static_cast<int>(rows.size()) - 1);
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.resize(kViewport);
    auto *cards = new CardColumns(&area, [&list, &rows](int row) -> QWidget * {
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->addWidget(new QLabel(list.itemTitle(rows[static_cast<size_t>(row)])));
        col->addWidget(new QLabel(list.itemSubTitle(rows[static_cast<size_t>(row)])));
        return new ListCard(row, content, false);
    });
    cards->setColumnCount(3);
    area.show();
    cards->reset(static_cast<int>(rows.size()));
    QApplication::processEvents();
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        area.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StaffViewportRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
