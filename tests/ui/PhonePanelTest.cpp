#include "ui/PhonePanel.h"

#include "model/ModelFakes.h"
#include "phone/Tools.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

class PhonePanelTest : public ::testing::Test {
protected:
    void SetUp() override { rig.insert(test::testDisc(3, 600, "Lectures")); }

    // What zbarimg reads from the code as the panel draws it.
    std::string scanned()
    {
        const std::string path = (test::tempHome() / "pairing.png").string();
        panel.pairingCode()->grab().save(QString::fromStdString(path));
        const auto run = test::runTool("zbarimg", {"--raw", "-q", QString::fromStdString(path)});
        return run.out.toStdString();
    }

    test::ModelRig rig;
    PhonePanel panel{*rig.model};
};

TEST_F(PhonePanelTest, WithoutAPhoneTheCodeOfThePairingLinkAndTheInstructionOnly)
{
    panel.show();
    EXPECT_EQ(panel.width(), 320);
    EXPECT_TRUE(panel.failureLabel()->isHidden());
    EXPECT_FALSE(panel.pairingCode()->isHidden());
    EXPECT_TRUE(panel.phoneLabel()->isHidden());
    EXPECT_TRUE(panel.bringBackButton()->isHidden());
    EXPECT_EQ(panel.pairingCode()->size(), QSize(258, 258));
    EXPECT_EQ(scanned(), rig.model->pairingLink() + "\n");
    EXPECT_EQ(panel.pairingCode()->grab().toImage().pixelColor(3, 129), QColor(Qt::white)) << "a white card";
}

TEST_F(PhonePanelTest, AFailedLinkSaysWhyAboveTheCode)
{
    rig.phone->linkFailure = "The iPhone link could not start: Address already in use";
    panel.show();
    panel.refresh();
    EXPECT_FALSE(panel.failureLabel()->isHidden());
    EXPECT_EQ(panel.failureLabel()->text(), "The iPhone link could not start: Address already in use");
    EXPECT_FALSE(panel.pairingCode()->isHidden());
}

TEST_F(PhonePanelTest, APhoneAndTheButtonThatBringsTheListeningBackAtTheLiveFrame)
{
    panel.show();
    rig.model->send(Handover::Take{"pad", "Ann's iPad"}, 1'000'000);
    EXPECT_EQ(panel.phoneLabel()->text(), "◐ Ann's iPad has the disc, paused");
    EXPECT_FALSE(panel.bringBackButton()->isHidden());
    EXPECT_EQ(panel.bringBackButton()->text(), "Bring Back to This Computer");

    rig.model->send(Handover::Report{"pad", true});
    EXPECT_EQ(panel.phoneLabel()->text(), "▸ Playing on Ann's iPad");
    EXPECT_EQ(panel.phoneLabel()->textFormat(), Qt::PlainText) << "a phone's name is never read as markup";

    // A second after its report the phone is a second further on.
    rig.clock += 1s;
    QTest::mouseClick(panel.bringBackButton(), Qt::LeftButton);
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.model->frame(), 1'044'100);
    EXPECT_FALSE(rig.model->isPlaying());
    EXPECT_TRUE(panel.phoneLabel()->isHidden());
    EXPECT_TRUE(panel.bringBackButton()->isHidden());
}

// The popover takes the panel's size hint. A phone's name is the phone's own: without a blank
// in it, it breaks inside the word, and every text gets the height of its wrapped lines, so
// none is drawn over another or over the code.
TEST_F(PhonePanelTest, ALongPhoneNameWrapsAndNothingOverlaps)
{
    rig.phone->linkFailure = "The iPhone link could not start: Address already in use";
    rig.model->send(Handover::Take{"pad", std::string(90, 'W')}, 1'000'000);
    panel.refresh();
    EXPECT_EQ(panel.sizeHint().width(), 320);
    panel.show();
    panel.resize(panel.sizeHint());
    QCoreApplication::processEvents();

    std::vector<QWidget *> items;
    for (int i = 0; i < panel.layout()->count(); ++i)
        if (QWidget *item = panel.layout()->itemAt(i)->widget(); item && item->isVisible())
            items.push_back(item);
    ASSERT_EQ(items.size(), 6u); // title, failure, code, instruction, phone, button
    for (std::size_t i = 0; i < items.size(); ++i) {
        QWidget *item = items[i];
        EXPECT_LE(item->geometry().right(), panel.width() - 1) << i;
        if (item->hasHeightForWidth()) {
            EXPECT_GE(item->height(), item->heightForWidth(item->width())) << i << " is cut short";
        }
        if (i > 0) {
            EXPECT_GT(item->geometry().top(), items[i - 1]->geometry().bottom()) << i;
        }
    }
    EXPECT_LE(items.back()->geometry().bottom(), panel.height() - 1);
}

} // namespace
} // namespace harkwell
