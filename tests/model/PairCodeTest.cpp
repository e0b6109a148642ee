#include "model/PairCode.h"

#include "common/Settings.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

TEST(PairCode, DrawsSixDigitsWithLeadingZeros)
{
    struct Fixed {
        using result_type = std::uint32_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return 0xFFFF'FFFF; }
        result_type operator()() { return 0; }
    } zero;
    EXPECT_EQ(drawPairCode(zero), "000000");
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

    for (const char *stored : {"012", "1234567", "12a456", "", " 12345"}) {
        store.setValue(settings::pairCode, stored);
        const std::string code = pairCode(store);
        EXPECT_TRUE(isPairCode(code)) << stored;
        EXPECT_EQ(store.value(settings::pairCode).toString().toStdString(), code) << stored;
    }
    store.setValue(settings::pairCode, "004711");
    EXPECT_EQ(pairCode(store), "004711");
}

} // namespace
} // namespace harkwell
