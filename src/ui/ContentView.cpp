#include "ui/ContentView.h"

#include "common/Settings.h"
#include "model/AppModel.h"
#include "ui/AppearanceWatch.h"
#include "ui/Controls.h"
#include "ui/Popover.h"
#include "ui/SidebarView.h"
#include "ui/StageView.h"
#include "ui/Theme.h"
#include "ui/WindowRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace harkwell {

namespace {

constexpr int kHandle = 3;
// The phone button's text is cut here: a phone's name is the phone's to choose, and a long
// one must not widen the toolbar and with it the window.
constexpr int kPhoneTextMax = 200;

// A divider drawn as a hairline in the middle of its handle.
class Hairline : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(width() / 2, 0, 1, height()), theme::shade(theme::Shade::quaternary));
    }
};

class Columns : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle *createHandle() override { return new Hairline(orientation(), this); }
};

// Text for a button, whose "&" would otherwise mark a shortcut letter.
QString buttonText(QString text) { return text.replace('&', QStringLiteral("&&")); }

// Text for a window title, whose "[*]" would otherwise stand for the modified mark.
QString titleText(const std::string &text)
{
    return QString::fromStdString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

void showItem(QToolButton *button, const ToolbarItem &item, int maxTextWidth = QWIDGETSIZE_MAX)
{
    const QString label = QString::fromStdString(item.label);
    button->setText(buttonText(QFontMetrics(button->font()).elidedText(label, Qt::ElideRight, maxTextWidth)));
    button->setIcon(glyphIcon(item.symbol, theme::shade(theme::Shade::primary), 16));
    button->setToolTip(QString::fromStdString(item.tooltip));
    button->setEnabled(item.enabled);
}

QToolButton *toolbarButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFont(theme::font(theme::TextStyle::body));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget *placeholder(const char *name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

ContentView::ContentView(AppModel &model, std::function<void(double)> setOutputVolume, QWidget *parent)
    : QWidget(parent), model_(model)
{
    {
        const settings::Store store;
        sidebarWidth_ = rememberedWidth(store.value(settings::sidebarWidth), columns::kSidebarDefault);
        inspectorWidth_ = rememberedWidth(store.value(settings::inspectorWidth), columns::kInspectorDefault);
    }
    // The window's tint (and below, the hairline under the toolbar and the toolbar's glyphs) is
    // set up once, so it is made again when the appearance changes.
    followAppearance(this, [this] {
        QPalette tinted = palette();
        tinted.setColor(QPalette::Highlight, Color::brand());
        tinted.setColor(QPalette::Link, Color::brand());
        setPalette(tinted);
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The toolbar: the title and the status together, then the three buttons.
    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(16, 8, 12, 8);
    toolbar->setSpacing(6);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(1);
    title_ = new OneLine(this);
    subtitle_ = new OneLine(this);
    for (OneLine *line : {title_, subtitle_}) {
        // The heading takes the room the buttons leave; a text longer than that is cut.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        heading->addWidget(line);
    }
    toolbar->addLayout(heading, 1);
    phoneButton_ = toolbarButton(this);
    statsButton_ = toolbarButton(this);
    ejectButton_ = toolbarButton(this);
    for (QToolButton *button : {phoneButton_, statsButton_, ejectButton_})
        toolbar->addWidget(button);
    column->addLayout(toolbar);
    auto *rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    followAppearance(rule, [rule] {
        QPalette rulePalette = rule->palette();
        rulePalette.setColor(QPalette::Window, theme::shade(theme::Shade::quaternary));
        rule->setPalette(rulePalette);
    });
    column->addWidget(rule);

    // The phone popover hangs below its button.
    popover_ = new Popover(this);
    phonePanel_ = placeholder("phonePlaceholder", nullptr);
    phonePanel_->setMinimumSize(320, 240);
    popover_->setContent(phonePanel_);
    connect(phoneButton_, &QToolButton::clicked, this, &ContentView::togglePhone);
    connect(statsButton_, &QToolButton::clicked, &model_, [this] { model_.setShowingStats(!model_.showingStats()); });
    connect(ejectButton_, &QToolButton::clicked, &model_, &AppModel::eject);

    // The three columns.
    splitter_ = new Columns(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(kHandle);
    sidebar_ = new SidebarView(model_, std::move(setOutputVolume), splitter_);
    sidebar_->setMinimumWidth(int(columns::kSidebarMin));
    stage_ = new StageView(model_, splitter_);
    stage_->setMinimumWidth(int(columns::kStageMin));
    inspector_ = placeholder("inspectorPlaceholder", splitter_);
    inspector_->setMinimumWidth(int(columns::kInspectorMin));
    splitter_->addWidget(sidebar_);
    splitter_->addWidget(stage_);
    splitter_->addWidget(inspector_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setStretchFactor(2, 0);
    column->addWidget(splitter_, 1);
    sidebar_->installEventFilter(this);
    inspector_->installEventFilter(this);

    for (const auto changed : {&AppModel::frameChanged, &AppModel::volumeChanged, &AppModel::noticeChanged,
                               &AppModel::remoteChanged, &AppModel::starvingChanged, &AppModel::troubleChanged,
                               &AppModel::secondsAheadChanged, &AppModel::readFractionChanged})
        connect(&model_, changed, this, &ContentView::showTitle);
    for (const auto changed : {&AppModel::remoteChanged, &AppModel::showingStatsChanged, &AppModel::volumeChanged})
        connect(&model_, changed, this, &ContentView::showToolbar);
    showTitle();
    followAppearance(phoneButton_, [this] { showToolbar(); });
}

void ContentView::setInspector(QWidget *inspector)
{
    const int index = splitter_->indexOf(inspector_);
    inspector->setMinimumWidth(std::max(inspector->minimumWidth(), int(columns::kInspectorMin)));
    const QList<int> sizes = splitter_->sizes();
    delete splitter_->replaceWidget(index, inspector);
    inspector_ = inspector;
    keepingInspector_ = false;
    inspector_->installEventFilter(this);
    splitter_->setSizes(sizes);
    // Before the window first has its width, the first resize sizes the columns.
    if (sized_)
        applyWidthBounds();
}

void ContentView::setPhonePanel(QWidget *panel)
{
    phonePanel_ = panel;
    popover_->setContent(panel);
}

void ContentView::setStatsPage(QWidget *page) { stage_->setStatsPage(page); }

QWidget *ContentView::phonePopover() const { return popover_; }

bool ContentView::showingPhone() const { return popover_->isVisible(); }

void ContentView::togglePhone()
{
    if (popover_->isVisible()) {
        popover_->hide();
        return;
    }
    popover_->showFrom(phoneButton_);
}

void ContentView::showTitle()
{
    const std::string title = harkwell::windowTitle(model_.track());
    const std::string subtitle = windowSubtitle(model_.notice(), model_.stateLine());
    title_->setRuns({{QString::fromStdString(title), theme::font(theme::TextStyle::headline), theme::Shade::primary}});
    subtitle_->setRuns(
        {{QString::fromStdString(subtitle), theme::font(theme::TextStyle::callout), theme::Shade::secondary}});
    subtitle_->setVisible(!subtitle.empty());
    const QString desktop = titleText(desktopTitle(title, subtitle));
    if (window()->windowTitle() != desktop)
        window()->setWindowTitle(desktop);
}

void ContentView::showToolbar()
{
    showItem(phoneButton_, phoneItem(model_.remote()), kPhoneTextMax);
    showItem(statsButton_, statsItem(model_.showingStats()));
    showItem(ejectButton_, ejectItem(model_.volume().has_value()));
}

void ContentView::applyWidthBounds()
{
    const ColumnBounds bounds = columnBounds(width(), sidebarNow_, inspectorNow_);
    sidebar_->setMaximumWidth(int(std::floor(bounds.sidebarMax)));
    inspector_->setMaximumWidth(int(std::floor(bounds.inspectorMax)));
    if (!sized_ && width() > 0) {
        // The remembered widths are the preferred ones within the bounds. Before the window
        // first shows, the splitter has not been laid out yet: it is given its width here, so
        // that the sizes are not scaled from a made-up one.
        sized_ = true;
        splitter_->resize(width(), splitter_->height());
        const FirstWidths first = firstWidths(width(), 2 * kHandle, sidebarWidth_, inspectorWidth_);
        const int sidebar = int(first.sidebar);
        const int inspector = int(first.inspector);
        splitter_->setSizes({sidebar, std::max(0, width() - sidebar - inspector - 2 * kHandle), inspector});
    }
}

void ContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidthBounds();
}

void ContentView::keepWidth(QWidget *column, const char *key, double &now)
{
    const double width = column->width();
    if (width == now)
        return;
    now = width;
    if (savesWidth(width)) {
        settings::Store store;
        store.setValue(key, width);
    }
    applyWidthBounds();
}

bool ContentView::eventFilter(QObject *watched, QEvent *event)
{
    const bool sidebar = watched == sidebar_;
    const bool inspector = watched == inspector_;
    if (!sidebar && !inspector)
        return false;
    bool &keeping = sidebar ? keepingSidebar_ : keepingInspector_;
    double &now = sidebar ? sidebarNow_ : inspectorNow_;
    if (event->type() == QEvent::Show && !keeping) {
        // The first measurement is only recorded.
        keeping = true;
        now = static_cast<QWidget *>(watched)->width();
        applyWidthBounds();
    } else if (event->type() == QEvent::Resize && keeping) {
        keepWidth(static_cast<QWidget *>(watched), sidebar ? settings::sidebarWidth : settings::inspectorWidth, now);
    }
    return false;
}

} // namespace harkwell
