/*
 * Checks, pads and keeps the six-digit pairing code, drawing a new one only when the stored value
 * fails the check.
 */
#include "model/PairCode.h"

#include "common/Settings.h"

#include <algorithm>

namespace harkwell {

bool isPairCode(std::string_view text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string formatPairCode(int number)
{
    const std::string digits = std::to_string(number);
    // 42 becomes "000042"; a number of six or more digits gets no padding.
    return std::string(6 - std::min<std::size_t>(digits.size(), 6), '0') + digits;
}

std::string pairCode(settings::Store &store)
{
    const QVariant stored = store.value(settings::pairCode);
    // A value stored as anything but a string is redrawn even when it reads as six digits.
    if (stored.typeId() == QMetaType::QString && isPairCode(stored.toString().toStdString()))
        return stored.toString().toStdString();
    std::random_device device;
    std::string code = drawPairCode(device);
    store.setValue(settings::pairCode, QString::fromStdString(code));
    store.sync();
    return code;
}

} // namespace harkwell
