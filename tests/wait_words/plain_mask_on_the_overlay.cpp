// The overlay's plain mask of a text alone, which any code could show over the window, is gone.
#include "utils/messages/overlay.h"

void showAMask()
{
    if (Overlay *overlay = Overlay::instance())
        overlay->showLoading(QStringLiteral("正在保存…"));
}
