#include "pages/image_preview/image_preview_page.h"

#include "utils/image/image_preview_sources.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/zoom_image_view.h"

ImagePreviewPage::ImagePreviewPage(QWidget *parent) : ImagePreviewPage(Values{}, parent) {}

ImagePreviewPage::ImagePreviewPage(Values values, QWidget *parent) : Page(parent), m_values(std::move(values))
{
    setObjectName(QStringLiteral("imagePreviewPage"));
    setTitle(QStringLiteral("预览图片"));
}

void ImagePreviewPage::onReady() { build(); }

void ImagePreviewPage::showEvent(QShowEvent *event)
{
    build();
    Page::showEvent(event);
}

ImageSource ImagePreviewPage::getImageProvider(const QString &address) const
{
    return ImagePreviewSources::imageSource(address, ImagePreviewSources::isSaas(routeArgs(), m_values.isSaas));
}

QStringList ImagePreviewPage::addresses() const
{
    return ImagePreviewSources::addresses(routeArgs(), m_values.imgUrls, m_values.url);
}

void ImagePreviewPage::build()
{
    if (m_built)
        return;
    m_built = true;
    const QString title = rowText(routeArgs(), "title");
    setTitle(title.isEmpty() ? QStringLiteral("预览图片") : title);
    if (m_values.image) {
        m_single = new ZoomImageView(*m_values.image, this);
        bodyLayout()->addWidget(m_single, 1);
        return;
    }
    const QStringList list = addresses();
    if (list.size() == 1) {
        m_single = new ZoomImageView(getImageProvider(list.first()), this);
        bodyLayout()->addWidget(m_single, 1);
        return;
    }
    m_pager = new PageCarousel(int(list.size()), [this, list](int index) -> QWidget * {
        return new ZoomImageView(getImageProvider(list.at(index)));
    }, this);
    m_pager->setPagination(WidgetUtil::defaultSwiperPagination());
    bodyLayout()->addWidget(m_pager, 1);
    m_pager->setFocus();
}
