#pragma once
// The main of a benchmark that builds and paints widgets: an offscreen application in the app's
// theme, so what is measured is what a user's window paints.
#include "utils/theme/theme_util.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <benchmark/benchmark.h>

inline int runWidgetBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
