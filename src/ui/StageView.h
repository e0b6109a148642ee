#pragma once

// The middle column: the statistics, a placeholder without a disc, or the listening stage: a
// header line (a phone holds the listening, or where the listener stopped), then while nothing
// is audible the three sentences around the playhead or the transcription's status; the
// transport bar is always at the bottom.

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace harkwell {

class AppModel;
class OneLine;
class PlainButton;
class SentenceFlow;
class TransportView;

class StageView : public QWidget {
    Q_OBJECT
public:
    explicit StageView(AppModel &model, QWidget *parent = nullptr);

    // The statistics page, shown in place of everything above the transport while the model's
    // showingStats is on. Takes ownership and replaces the page shown before (at first an empty
    // placeholder).
    void setStatsPage(QWidget *page);
    QWidget *statsPage() const { return statsPage_; }

    QWidget *noDiscPage() const { return noDisc_; }
    QWidget *listeningPage() const { return listening_; }
    OneLine *phoneLine() const { return phoneLine_; }
    OneLine *resumeNote() const { return resumeNote_; }
    PlainButton *startOverButton() const { return startOver_; }
    QWidget *quietArea() const { return quiet_; }
    QWidget *sentences() const { return sentences_; }
    SentenceFlow *flow(int index) const { return flows_[index]; } // previous, current, upcoming
    QLabel *caution() const { return caution_; }
    QLabel *statusLabel() const { return status_; }
    TransportView *transport() const { return transport_; }

private:
    void showContent();
    void showHeader();
    void showMiddle();
    void showSentences();

    AppModel &model_;
    QVBoxLayout *statsSlot_;
    QWidget *statsHolder_;
    QWidget *statsPage_;
    QWidget *noDisc_;
    QWidget *listening_;
    OneLine *phoneLine_;
    QWidget *resumeRow_;
    OneLine *resumeNote_;
    PlainButton *startOver_;
    QWidget *quiet_;
    QWidget *sentences_;
    SentenceFlow *flows_[3];
    QLabel *caution_;
    QLabel *status_;
    TransportView *transport_;
};

} // namespace harkwell
