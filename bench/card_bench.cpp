// Card display speed over lists of 1,000, 10,000 and 100,000 rows: the cards a list page shows
// below 720 pixels and for every reply without columns (a title and a subtitle line in a card,
// three columns at 1280 pixels). Appending a further page of 20 rows while the view stands at the
// end and painting the 1280x720 viewport; and a reset that places every row anew. Goal: appending
// and painting under 16 ms, flat in the row count.
#include "widget_bench_main.h"
#include "utils/theme/theme_util.h"
#include "widgets/list/card_columns.h"
#include "widgets/list/list_card.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

const QSize kViewport(1280, 720);

// A card as the list page builds it: the bill's name over its code, date and amount.
QWidget *buildCard(int row)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("批发出货单 %1").arg(row + 1));
    title->setWordWrap(true);
    QFont f = title->font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    col->addWidget(title);
    auto *sub = new QLabel(QStringLiteral("PF%1  2024-06-%2  金额 %3").arg(20240000 + row).arg(10 + row % 20).arg(row * 37 % 5000));
    sub->setWordWrap(true);
    col->addWidget(sub);
    return new ListCard(row, content, row % 17 == 0);
}

struct CardsPage {
    QScrollArea area;
    CardColumns *cards;

    explicit CardsPage(int rows)
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(kViewport);
        cards = new CardColumns(&area, buildCard);
        cards->setColumnCount(3);
        area.show();
        QApplication::processEvents();
        cards->reset(rows);
        QApplication::processEvents();
    }

    void toEnd()
    {
        QScrollBar *bar = area.verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
};

void BM_AppendPageAndPaint(benchmark::State &state)
{
    CardsPage page(int(state.range(0)));
    page.toEnd();
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.cards->append(page.cards->rowCount() + 20);
        page.area.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["built"] = page.cards->builtCount();
}

void BM_ScrollPageAndPaint(benchmark::State &state)
{
    CardsPage page(int(state.range(0)));
    QScrollBar *bar = page.area.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        page.area.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ResetAndPaint(benchmark::State &state)
{
    CardsPage page(1);
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.cards->reset(int(state.range(0)));
        page.area.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        QApplication::processEvents(); // the dropped cards are deleted
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_AppendPageAndPaint)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageAndPaint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetAndPaint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
