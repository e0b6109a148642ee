/*
 * Titles the window with the program name and the model's notice, or its state line when there is
 * none, and sets it again on each listed model change.
 */
#include "app/WindowTitle.h"

#include "model/AppModel.h"

#include <QWidget>

namespace harkwell {

std::string windowTitle(const std::string &status)
{
    // An empty status gives "Harkwell"; "Reading" gives "Harkwell — Reading".
    return status.empty() ? std::string("Harkwell") : "Harkwell \u2014 " + status;
}

void showStatusInTitle(QWidget &window, AppModel &model)
{
    const auto update = [&window, &model] {
        const std::string status = model.notice() ? *model.notice() : model.stateLine();
        window.setWindowTitle(QString::fromStdString(windowTitle(status)));
    };
    for (const auto changed :
         {&AppModel::noticeChanged, &AppModel::volumeChanged, &AppModel::remoteChanged, &AppModel::starvingChanged,
          &AppModel::troubleChanged, &AppModel::secondsAheadChanged, &AppModel::readFractionChanged})
        QObject::connect(&model, changed, &window, update);
    // Run once now so the title is right before any signal arrives.
    update();
}

} // namespace harkwell
