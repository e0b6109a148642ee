#pragma once

// The main() of a benchmark that needs widgets: a private home, the offscreen platform unless
// QT_QPA_PLATFORM names another, and a widget application around the run.

#include "PrivateHome.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace harkwell::bench {

inline int runWithWidgets(int argc, char **argv)
{
    privateHome();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace harkwell::bench
