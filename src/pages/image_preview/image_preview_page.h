#pragma once
// "/image_preview": one picture, or several in a pager, zoomable; from the servers, a file the
// user picked or the application's assets.
#include "utils/image/image_util.h"
#include "widgets/page.h"

#include <QImage>
#include <QStringList>
#include <optional>

class PageCarousel;
class ZoomImageView;

class ImagePreviewPage : public Page
{
    Q_OBJECT
public:
    struct Values {
        std::optional<QImage> image;
        QStringList imgUrls;
        QString url;
        bool isSaas = false;
    };
    explicit ImagePreviewPage(QWidget *parent = nullptr);
    ImagePreviewPage(Values values, QWidget *parent = nullptr);

    void onReady() override;

    // Where an address's picture comes from, with the route's "is_saas" (else the value built with).
    ImageSource getImageProvider(const QString &address) const;
    // The addresses shown: route "urls", else imgUrls, else the single route "url" or url.
    QStringList addresses() const;

    ZoomImageView *singleView() const { return m_single; }  // one picture
    PageCarousel *pager() const { return m_pager; }         // any other number

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    Values m_values;
    bool m_built = false;
    ZoomImageView *m_single = nullptr;
    PageCarousel *m_pager = nullptr;
};
