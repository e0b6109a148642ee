/*
 * Lists the disc in the drive as one clickable row per track, above a label that shows only when
 * no disc is loaded. A volume change rebuilds every row. A frame change restyles the existing rows
 * in place, and only when the track index differs from the one the rows were last built or styled
 * for. Row text comes from trackRows for the disc and that index.
 */
#include "ui/TrackList.h"

#include "model/AppModel.h"
#include "ui/Controls.h"
#include "ui/ListRules.h"
#include "ui/Row.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace harkwell {

namespace {
RowContent rowContent(const TrackRowText &text)
{
    return {QString::fromStdString(text.glyph),
            QString::fromStdString(text.title),
            std::nullopt,
            QString::fromStdString(text.trailing),
            text.highlighted,
            text.dimmed};
}
} // namespace

TrackList::TrackList(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    empty_ = plainLabel(theme::font(theme::TextStyle::callout), theme::Shade::secondary, this);
    empty_->setText(QStringLiteral("No disc in the drive."));
    empty_->setContentsMargins(8, 6, 8, 6);
    layout_->addWidget(empty_);
    connect(&model_, &AppModel::volumeChanged, this, &TrackList::rebuild);
    // The current track changes only with the playhead; rows are restyled when it does.
    connect(&model_, &AppModel::frameChanged, this, [this] {
        // The check against the index last shown means frames within the same track cost nothing.
        if (model_.trackIndex() != shownIndex_)
            restyle();
    });
    rebuild();
}

void TrackList::rebuild()
{
    // Deleting each row also takes it out of the layout.
    for (Row *row : rows_)
        delete row;
    rows_.clear();
    empty_->setVisible(!model_.volume());
    if (model_.volume()) {
        shownIndex_ = model_.trackIndex();
        const std::vector<TrackRowText> texts = trackRows(*model_.volume(), shownIndex_);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            auto *row = new Row(
                rowContent(texts[i]), [this, i] { model_.seekTrack(std::ptrdiff_t(i)); }, this);
            layout_->addWidget(row);
            rows_.push_back(row);
        }
    }
}

void TrackList::restyle()
{
    if (!model_.volume())
        return;
    shownIndex_ = model_.trackIndex();
    const std::vector<TrackRowText> texts = trackRows(*model_.volume(), shownIndex_);
    // The loop is bounded by both lists, so only rows that exist are touched, whatever the length
    // of the text list.
    for (std::size_t i = 0; i < texts.size() && i < rows_.size(); ++i)
        rows_[i]->setContent(rowContent(texts[i]));
}

} // namespace harkwell
