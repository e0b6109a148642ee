/*
 * Builds the deck demo window. demoDeck supplies fixed inputs, and column wraps one DeckView with
 * a title and caption beneath it. makeDeckDemoWindow sets two such columns side by side. deckDemo
 * creates the application, shows the window centred and runs it until it closes.
 */
#include "diagnostics/DeckDemo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>

namespace harkwell {

DeckInputs demoDeck(bool loaded)
{
    DeckInputs in;
    // 158,760,000 frames is 3,600 seconds at the CD rate of 44,100 frames a second.
    in.totalFrames = 158'760'000;
    in.loaded = loaded;
    // The live callbacks report frame 0 and silent levels on every call.
    in.liveFrame = [] { return 0.0; };
    in.liveLevels = [] { return std::pair<double, double>{0.0, 0.0}; };
    in.knobLabels = {QStringLiteral("VOLUME")};
    in.knobValue = [](int) { return 0.62; };
    in.setKnob = [](int, double) {};
    in.onKey = [](int) {};
    // Only the loaded deck shows the end of the disc; the empty one is not ended.
    in.ended = loaded;
    return in;
}

namespace {

QWidget *column(bool loaded, const QString &title, const QString &caption, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *deck = new DeckView(demoDeck(loaded), box);
    // The height comes from the view's own heightForWidth, so it is whatever the view asks for at
    // 440 pixels wide.
    deck->setFixedSize(440, deck->heightForWidth(440));
    layout->addWidget(deck, 0, Qt::AlignHCenter);

    auto *heading = new QLabel(title, box);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(18);
    serif.setBold(true);
    heading->setFont(serif);
    heading->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(heading, 0, Qt::AlignHCenter);

    auto *note = new QLabel(caption, box);
    QFont callout = note->font();
    callout.setPixelSize(12);
    note->setFont(callout);
    QPalette secondary = note->palette();
    // The caption uses the palette's placeholder colour as a dimmer secondary text colour.
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    note->setPalette(secondary);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    return box;
}

} // namespace

QWidget *makeDeckDemoWindow()
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Deck demo: end of disc, and no disc"));
    // The fixed width holds both columns: 40 + 440 + 48 + 440 + 40 = 1,008 pixels across.
    window->setFixedSize(1010, 640);
    // CustomizeWindowHint with only the title and close hints leaves no minimise or maximise
    // button.
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto *row = new QHBoxLayout(window);
    row->setContentsMargins(40, 40, 40, 40);
    row->setSpacing(48);
    row->addWidget(column(true, QStringLiteral("Money - Classical Lecture"),
                          QStringLiteral("Heard to the end, disc still in the drive"), window),
                   0, Qt::AlignTop);
    row->addWidget(column(false, QStringLiteral("No disc"), QStringLiteral("Place an audio CD in the drive."), window),
                   0, Qt::AlignTop);
    return window;
}

void deckDemo(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harkwell"));
    QApplication::setQuitOnLastWindowClosed(true);
    QWidget *window = makeDeckDemoWindow();
    // Deleting on close frees the window, and with quitOnLastWindowClosed that close also ends
    // exec.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::exec();
    std::exit(0);
}

} // namespace harkwell
