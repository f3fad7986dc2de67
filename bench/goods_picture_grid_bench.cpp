// The goods picture grid: 1,000 rows, a page scrolled and repainted (goal: under 16 ms), the
// cards built only near the view and each picture decoded and scaled once.
#include "pages/client/goods/goods_picture/goods_picture_list_page.h"
#include "utils/image/image_util.h"
#include "widget_bench_main.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// The rows come straight into the result set, as a reply of the server would bring them.
class FilledPictureState : public GoodsPictureListPageState
{
public:
    // Builds one reply of n rows and applies it as a single first page. The rows take the pictures
    // in turn: with 8 pictures, rows 0, 8 and 16 share the first. `pictures` must not be empty, as
    // its size is the divisor.
    void fill(int n, const QStringList &pictures)
    {
        Row data = Row::array();
        for (int i = 0; i < n; ++i) {
            Row r = Row::object();
            r["id"] = std::to_string(i + 1);
            r["code"] = "GP" + std::to_string(1000 + i);
            r["name"] = "货品" + std::to_string(i);
            r["avatar_url"] = toStd(pictures.at(i % pictures.size()));
            data.push_back(r);
        }
        Row reply = Row::object();
        reply["errcode"] = 0;
        reply["data"] = data;
        Row extra = Row::object();
        extra["rpttag"] = "T1";
        extra["rptcount"] = n;
        reply["extra"] = extra;
        const std::optional<PageTicket> ticket = mutableResults().begin(true, 0, n);
        if (ticket)
            mutableResults().apply(*ticket, reply);
        Q_EMIT rowsReset();
        emitChanged();
    }
};

void BM_PictureGridScrolledRepaint(benchmark::State &state)
{
    // Declared before the page and so destroyed after it: the picture files stay on disk for as
    // long as the page exists.
    QTemporaryDir dir;
    QStringList pictures;
    for (int i = 0; i < 8; ++i) {
        QImage img(800, 800, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 40, 160, 220));
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        img.save(path);
        ImageUtil::markPicked(path);
        pictures << path;
    }
    auto *s = new FilledPictureState();
    GoodsPictureListPage page(s);
    page.resize(1000, 800);
    page.setRoute(QStringLiteral("/client_goods_picture_list"), Row::object());
    page.show();
    page.onReady();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    s->fill(1000, pictures);
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    QScrollBar *bar = page.cardsArea()->verticalScrollBar();
    const int step = page.cardsArea()->viewport()->height();
    int position = 0;
    for (auto _ : state) {
        // Scrolls on by one viewport height and wraps round: with a step of 700 and a maximum of
        // 2000 the positions are 700, 1400, then 100. The maximum is read anew because it can
        // change, and the lower bound of 1 keeps the modulo defined when everything fits and the
        // maximum is 0.
        position = (position + step) % std::max(1, bar->maximum());
        bar->setValue(position);
        // Work queued by the scroll runs here, inside the measured time; repaint() then paints at
        // once, where update() would only queue a paint.
        QCoreApplication::processEvents();
        page.repaint();
    }
    state.counters["built_cards"] = page.builtCardCount();
    state.counters["rows"] = s->rowCount();
}
BENCHMARK(BM_PictureGridScrolledRepaint)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
