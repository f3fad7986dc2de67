#include "widgets/bill/goods_grid_warm_up.h"

#include "utils/image/image_util.h"
#include "widgets/picture_loader.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

bool g_scheduled = false;
bool g_done = false;

// A bill of 500 goods x 12 sizes holds about 20 MB of rows in the store and the grid together,
// and an import or copy builds the new rows before the old ones go.
constexpr std::size_t kHeapReserve = 32u << 20;
constexpr std::size_t kBlock = 64u << 10; // below the allocator's mmap threshold: taken from the heap

void reserveHeap()
{
#ifdef __GLIBC__
    // Memory freed at the top of the heap stays with the process up to this size instead of going
    // back to the system at once, so the next large bill does not fault its pages in again.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    std::vector<void *> blocks;
    blocks.reserve(kHeapReserve / kBlock);
    for (std::size_t n = 0; n < kHeapReserve / kBlock; ++n) {
        void *b = std::malloc(kBlock);
        if (!b)
            break;
        std::memset(b, 0, kBlock);
        blocks.push_back(b);
    }
    for (void *b : blocks)
        std::free(b);
#endif
}

void loadFonts()
{
    // The sizes the grids draw with (rows and headers at 14 fitted down to 12, buttons to 11,
    // serials to 7) in the weights they use; drawing loads each face and its fallbacks.
    const QString sample = QStringLiteral("货号名称颜色尺码数量单价金额合计备注删除黑色0123456789.-¥ABCXYZabcxyz");
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    for (int px : {7, 11, 12, 13, 14, 16})
        for (QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::Bold}) {
            QFont f = QApplication::font();
            f.setPixelSize(px);
            f.setWeight(weight);
            p.setFont(f);
            p.drawText(QPointF(0, 24), sample);
        }
}

void decodeDefaultPicture()
{
    // A built-in picture is decoded at once, into the loader's cache; the task has ended here.
    QCoro::Task<std::optional<QImage>> loading = PictureLoader::load(ImageUtil::defaultImage());
    Q_UNUSED(loading);
}

} // namespace

namespace GoodsGridWarmUp {

void schedule()
{
    if (g_scheduled || g_done)
        return;
    g_scheduled = true;
    // After the editor's first frame, not before it.
    QTimer::singleShot(250, qApp, [] { run(); });
}

void run()
{
    if (g_done)
        return;
    g_done = true;
    reserveHeap();
    loadFonts();
    decodeDefaultPicture();
}

bool done()
{
    return g_done;
}

} // namespace GoodsGridWarmUp
