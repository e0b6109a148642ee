/*
 * Tests the six-digit pairing code: its formatting with leading zeros, random draws that pass
 * isPairCode, and pairCode's persistence in settings. A valid stored code is kept, and any stored
 * value a phone keypad could not reproduce is replaced and written back.
 */
#include "model/PairCode.h"

#include "common/Settings.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

TEST(PairCode, DrawsSixDigitsWithLeadingZeros)
{
    EXPECT_EQ(formatPairCode(0), "000000");
    EXPECT_EQ(formatPairCode(42), "000042");
    EXPECT_EQ(formatPairCode(999'999), "999999");
    // The fixed seed makes the 100 draws repeat identically on every run.
    std::mt19937 random(7);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(isPairCode(drawPairCode(random)));
}

TEST(PairCode, KeepsAStoredCodeAndReplacesOneAPhoneCouldNotType)
{
    settings::Store store;
    store.remove(settings::pairCode);
    const std::string first = pairCode(store);
    EXPECT_TRUE(isPairCode(first));
    EXPECT_EQ(pairCode(store), first);
    EXPECT_EQ(settings::Store().value(settings::pairCode).toString().toStdString(), first);

    // Too short, too long, containing a letter, empty, and leading space: each must be replaced by
    // a fresh valid code, and that code stored.
    for (const char *stored : {"012", "1234567", "12a456", "", " 12345"}) {
        store.setValue(settings::pairCode, stored);
        const std::string code = pairCode(store);
        EXPECT_TRUE(isPairCode(code)) << stored;
        EXPECT_EQ(store.value(settings::pairCode).toString().toStdString(), code) << stored;
    }
    // Leading zeros are part of a valid code and must survive the round trip.
    store.setValue(settings::pairCode, "004711");
    EXPECT_EQ(pairCode(store), "004711");
}

} // namespace
} // namespace harkwell
