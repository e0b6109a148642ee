// The real phone server in front of the model, asked with curl as a phone would ask: the
// requests hop to the main thread's event loop and back, and the model follows the phone.

#include "ModelFakes.h"

#include "phone/Peers.h"
#include "phone/Server.h"
#include "phone/Tools.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

class PhoneLinkWalk : public ::testing::Test {
protected:
    PhoneLinkWalk()
    {
        PhoneServerOptions options;
        options.port = 0;
        auto link = std::make_unique<PhoneServer>(options);
        server = link.get();
        rig = std::make_unique<test::ModelRig>(nullptr, std::move(link));
        rig->insert(test::testDisc(3, 600, "Lectures"));
    }

    // curl's view of a request: the whole reply, head included.
    std::string curl(const std::string &target)
    {
        const std::string address = "http://127.0.0.1:" + std::to_string(server->port()) + target;
        return test::whileServing([&] {
            return test::runTool("curl", {"-s", "-i", QString::fromStdString(address)}).out.toStdString();
        });
    }
    nlohmann::json body(const std::string &reply) { return nlohmann::json::parse(test::bodyOf(reply)); }

    PhoneServer *server = nullptr; // owned by the model
    std::unique_ptr<test::ModelRig> rig;
};

TEST_F(PhoneLinkWalk, WrongCodeThenTakeStateAndReleaseWithTheModelFollowing)
{
    ASSERT_NE(server->port(), 0);
    const std::string code = rig->model->pairCode();

    EXPECT_EQ(curl("/state?token=000000"), "HTTP/1.1 403 No\r\nContent-Type: application/json\r\n"
                                           "Content-Length: 22\r\nCache-Control: no-store\r\nConnection: close\r\n"
                                           "\r\n{\"error\":\"wrong code\"}");

    rig->player->playhead = 441'000;
    std::string reply = curl("/take?token=" + code + "&device=pad-1&name=Ann%27s%20iPad");
    EXPECT_EQ(test::statusLine(reply), "HTTP/1.1 200 OK");
    EXPECT_EQ(test::bodyOf(reply), R"({"frame":441000})");
    ASSERT_TRUE(rig->model->remote());
    EXPECT_EQ(rig->model->remote()->name, "Ann's iPad");
    EXPECT_NE(rig->model->stateLine().find("playing on Ann's iPad"), std::string::npos);

    // The phone plays on; the model's tick holds the Mac's playhead where the phone is.
    rig->clock += 3s;
    reply = curl("/state?token=" + code + "&device=pad-1&pos=573300&playing=1");
    nlohmann::json state = body(reply);
    EXPECT_EQ(state["listener"], "pad-1");
    EXPECT_EQ(state["playing"], true);
    EXPECT_EQ(state["frame"], 573'300);
    rig->clock += 1s;
    rig->model->tick();
    EXPECT_EQ(rig->model->frame(), 573'300 + 44'100);
    EXPECT_EQ(rig->player->playhead, 573'300 + 44'100);
    EXPECT_FALSE(rig->model->isPlaying());

    reply = curl("/release?token=" + code + "&device=pad-1&pos=661500");
    state = body(reply);
    EXPECT_EQ(state["listener"], "mac");
    EXPECT_FALSE(rig->model->remote());
    EXPECT_EQ(rig->model->frame(), 661'500);
    EXPECT_TRUE(rig->model->isPlaying()) << "the phone was playing: the Mac plays on";
}

TEST_F(PhoneLinkWalk, AFailedStartIsTheModelsToShow)
{
    PhoneServerOptions options;
    options.port = server->port(); // taken by the first
    test::ModelRig second(nullptr, std::make_unique<PhoneServer>(options));
    EXPECT_EQ(second.model->phone().failure(), "The iPhone link could not start: Address already in use");
}

} // namespace
} // namespace harkwell
