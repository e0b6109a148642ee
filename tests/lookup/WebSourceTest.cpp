/*
 * Tests the list of lookup websites: the two built-in templates and the listener's own list. The
 * listener's list is written to one settings key as a JSON array of name and template objects and
 * is read back from it. The fixture removes the key before each test so that no test sees
 * another's list. A helper writes raw bytes to the key so reading can be tested on input that
 * saving never produces. Reading gives either the whole list or, on any bad element, nothing.
 */
#include "lookup/WebSource.h"
#include "common/Settings.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

class WebSources : public ::testing::Test {
protected:
    void SetUp() override { settings::Store().remove(settings::webSources); }
    void store(const QByteArray &json) { settings::Store().setValue(settings::webSources, json); }
};

TEST_F(WebSources, BuiltInAreTwoHttpsTemplates)
{
    ASSERT_EQ(WebSource::builtIn().size(), 2u);
    EXPECT_EQ(WebSource::builtIn()[0].name, "Etymonline");
    EXPECT_TRUE(WebSource::builtIn()[0].urlTemplate.startsWith("https://"));
    EXPECT_TRUE(WebSource::builtIn()[0].urlTemplate.endsWith("/word/{word}"));
    EXPECT_EQ(WebSource::builtIn()[1].name, "DuckDuckGo");
    EXPECT_TRUE(WebSource::builtIn()[1].urlTemplate.startsWith("https://"));
    EXPECT_TRUE(WebSource::builtIn()[1].urlTemplate.endsWith("/?q={word}"));
}

TEST_F(WebSources, NoStoredValueIsAnEmptyList)
{
    EXPECT_TRUE(WebSource::loadCustom().empty());
    // Reading a missing key gives an empty list and does not write a default back.
    EXPECT_FALSE(settings::Store().contains(settings::webSources));
}

TEST_F(WebSources, StoredAndReadBackInOrder)
{
    // Two entries may share a template, and a name outside ASCII must survive the round trip.
    const std::vector<WebSource> sources{{"Wiktionary", "https://en.wiktionary.org/wiki/{word}"},
                                         {"Same place", "https://en.wiktionary.org/wiki/{word}"},
                                         {QString::fromUtf8("Dictionnaire é"), "https://example.org/?q={word}&l=fr"}};
    WebSource::saveCustom(sources);
    EXPECT_EQ(WebSource::loadCustom(), sources);
    // The stored bytes are compact JSON, with name before template and the accented letter kept as
    // UTF-8 rather than escaped.
    EXPECT_EQ(settings::Store().value(settings::webSources).toByteArray(),
              QByteArray(R"([{"name":"Wiktionary","template":"https://en.wiktionary.org/wiki/{word}"},)"
                         R"({"name":"Same place","template":"https://en.wiktionary.org/wiki/{word}"},)"
                         R"({"name":"Dictionnaire é","template":"https://example.org/?q={word}&l=fr"}])"));
}

TEST_F(WebSources, SavingAnEmptyListStoresAnEmptyArray)
{
    // Saving an empty list replaces the earlier list with an empty array rather than removing the
    // key.
    WebSource::saveCustom({{"A", "https://a.example/{word}"}});
    WebSource::saveCustom({});
    EXPECT_EQ(settings::Store().value(settings::webSources).toByteArray(), "[]");
    EXPECT_TRUE(WebSource::loadCustom().empty());
}

TEST_F(WebSources, UnreadableStoredValuesGiveAnEmptyList)
{
    // One bad element spoils the whole list. The cases are a second entry without a template, an
    // object where an array belongs, a template that is a number, an element that is not an
    // object, and text that is not JSON.
    const QByteArray stored[] = {
        R"([{"name":"A","template":"https://a.example/{word}"},{"name":"B"}])",
        R"({"name":"A","template":"x"})",
        R"([{"name":"A","template":7}])",
        R"([1])",
        "not json",
    };
    for (const QByteArray &json : stored) {
        store(json);
        EXPECT_TRUE(WebSource::loadCustom().empty()) << json.toStdString();
    }
}

TEST_F(WebSources, OtherMembersAreIgnored)
{
    // An unknown member beside the two is skipped and does not make the element bad.
    store(R"([{"name":"A","template":"https://a.example/{word}","colour":"red"}])");
    EXPECT_EQ(WebSource::loadCustom(), (std::vector<WebSource>{{"A", "https://a.example/{word}"}}));
}

TEST_F(WebSources, EqualityNeedsBothFields)
{
    EXPECT_NE((WebSource{"A", "https://x/{word}"}), (WebSource{"B", "https://x/{word}"}));
    EXPECT_NE((WebSource{"A", "https://x/{word}"}), (WebSource{"A", "https://y/{word}"}));
    EXPECT_EQ((WebSource{"A", "https://x/{word}"}), (WebSource{"A", "https://x/{word}"}));
}

} // namespace
} // namespace harkwell
