#include "diagnostics/DeckBench.h"

#include "diagnostics/Offscreen.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace harkwell {

TapeDeckCanvas benchDeck(int i)
{
    TapeDeckCanvas deck;
    deck.length = 3600;
    deck.progress = 0.3 + 0.0001 * i;
    deck.left = 0.5;
    deck.right = 0.4;
    deck.playing = true;
    deck.loaded = true;
    deck.counter = 37;
    deck.spin = i / 30.0;
    deck.knobs = {{QStringLiteral("VOLUME"), 0.6}};
    return deck;
}

std::string runDeckBench()
{
    constexpr int pictures = 40;
    double ms = 0;
    // Qt's raster engine hands large fills to its worker threads unless it already runs on
    // one of them. The figure is for one core, so the pictures are drawn on one such thread,
    // where every fill stays on that thread.
    QThreadPool::globalInstance()->start([&ms] {
        QElapsedTimer clock;
        clock.start();
        // One renderer for all pictures, as the deck on screen keeps one: what it caches on
        // the first picture is part of the mean.
        DeckRenderer renderer;
        for (int i = 0; i < pictures; ++i) {
            const QImage picture = renderer.render(benchDeck(i), QSize(1170, 1224));
            (void)picture;
        }
        ms = double(clock.nsecsElapsed()) / 1e6 / pictures;
    });
    QThreadPool::globalInstance()->waitForDone();
    char line[96];
    std::snprintf(line, sizeof line, "%.1f ms a frame at iPhone size", ms);
    return line;
}

void deckBench()
{
    const auto app = offscreenApplication();
    // Loading font files is the platform's start-up, not the renderer's set-up.
    deck::loadFaces();
    std::printf("%s\n", runDeckBench().c_str());
    std::fflush(stdout);
    std::exit(0);
}

} // namespace harkwell
