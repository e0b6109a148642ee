#pragma once

// The root of the one window: a toolbar with the title, the status and three buttons (the phone
// panel, the statistics switch, eject) over three columns: the sidebar, the stage, and the
// inspector. The outer columns may grow only as far as leaves the stage 460 points beside the
// other one; the width the listener last gave each is remembered for the next run.

#include <QWidget>

#include <functional>

class QSplitter;
class QToolButton;

namespace harkwell {

class AppModel;
class OneLine;
class Popover;
class SidebarView;
class StageView;

class ContentView : public QWidget {
    Q_OBJECT
public:
    // `setOutputVolume` sets the system's output volume (the deck's knob); none where there is
    // no volume to set.
    explicit ContentView(AppModel &model, std::function<void(double)> setOutputVolume = {}, QWidget *parent = nullptr);

    // The trailing column, the word inspector. Takes ownership and replaces the column shown
    // before (at first an empty placeholder).
    void setInspector(QWidget *inspector);
    QWidget *inspector() const { return inspector_; }

    // What the phone button's popover shows. Takes ownership and replaces the content shown
    // before (at first an empty placeholder).
    void setPhonePanel(QWidget *panel);
    QWidget *phonePanel() const { return phonePanel_; }
    QWidget *phonePopover() const;
    bool showingPhone() const;

    // The statistics page of the stage (see StageView::setStatsPage).
    void setStatsPage(QWidget *page);

    SidebarView *sidebar() const { return sidebar_; }
    StageView *stage() const { return stage_; }
    QSplitter *splitter() const { return splitter_; }
    QToolButton *phoneButton() const { return phoneButton_; }
    QToolButton *statsButton() const { return statsButton_; }
    QToolButton *ejectButton() const { return ejectButton_; }
    // The title and the status, each on one line, cut with an ellipsis where it does not fit.
    OneLine *titleLabel() const { return title_; }
    OneLine *subtitleLabel() const { return subtitle_; }

    // The outer columns' widths as last measured (0 before the first measurement).
    double sidebarNow() const { return sidebarNow_; }
    double inspectorNow() const { return inspectorNow_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTitle();
    void showToolbar();
    void applyWidthBounds();
    void togglePhone();
    void keepWidth(QWidget *column, const char *key, double &now);

    AppModel &model_;
    OneLine *title_;
    OneLine *subtitle_;
    QToolButton *phoneButton_;
    QToolButton *statsButton_;
    QToolButton *ejectButton_;
    Popover *popover_;
    QWidget *phonePanel_;
    QSplitter *splitter_;
    SidebarView *sidebar_;
    StageView *stage_;
    QWidget *inspector_;
    // Read once, when the view is made; saves during the run matter only for the next one.
    double sidebarWidth_;
    double inspectorWidth_;
    double sidebarNow_ = 0;
    double inspectorNow_ = 0;
    bool sized_ = false;
    bool keepingSidebar_ = false;
    bool keepingInspector_ = false;
};

} // namespace harkwell
