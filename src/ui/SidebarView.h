#pragma once

// The window's leading column: the tape deck, the header that names the disc in the drive,
// the switch between the disc's tracks and the library, and the chosen list, scrolling as one.

#include <QScrollArea>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace harkwell {

class AppModel;
class LibraryList;
class ModelDeck;
class NameDiscField;
class PlainButton;
class TapeDeck;
class TrackList;
class WrappingLabel;

class SidebarView : public QScrollArea {
    Q_OBJECT
public:
    // `setOutputVolume` sets the system's output volume for the deck's knob.
    SidebarView(AppModel &model, std::function<void(double)> setOutputVolume, QWidget *parent = nullptr);
    ~SidebarView() override;

    TapeDeck *deck() const { return deck_; }
    WrappingLabel *discTitle() const { return title_; }
    WrappingLabel *countsLine() const { return counts_; }
    QLabel *searchingLine() const { return searching_; }
    NameDiscField *nameField() const { return nameField_; }
    PlainButton *tabButton(int index) const { return tabs_[index]; }
    TrackList *trackList() const { return trackList_; }
    LibraryList *libraryList() const { return libraryList_; }

private:
    void showHeader();
    void showTab();

    AppModel &model_;
    std::unique_ptr<ModelDeck> deckModel_;
    TapeDeck *deck_;
    WrappingLabel *title_;
    WrappingLabel *counts_;
    QLabel *searching_;
    NameDiscField *nameField_ = nullptr;
    QVBoxLayout *namingSlot_;
    PlainButton *tabs_[2];
    QVBoxLayout *listSlot_;
    TrackList *trackList_ = nullptr;
    LibraryList *libraryList_ = nullptr;
};

} // namespace harkwell
