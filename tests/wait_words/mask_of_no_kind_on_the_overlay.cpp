// No code shows the loading mask on the overlay itself: the mask is the message layer's, which
// shows the waits open, each made as one of its kinds with its words.
#include "utils/messages/overlay.h"

void showAMask()
{
    if (Overlay *overlay = Overlay::instance())
        overlay->showCancellableLoading(QStringLiteral("正在保存…"), QString(), {});
}
