// A command-line run that later starts hand more messages to, against
// centre-sim on a pseudo-terminal (real time: the send timer, the calls).
#include "UiTestSupport.h"
#include "sendora/testsupport/EventLoopWait.h"

#include <QLineEdit>

#include <map>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;

namespace {

TEST_F(WindowTest, CommandLineRunEndsOnceEveryHandedOverMessageHasItsOutcome) {
    CentreSimProcess sim;
    const QString link = StartCentreSim(sim);
    ASSERT_FALSE(link.isEmpty());
    lineSettings->setModems({{"Simulated modem", link.toStdString(), "ATE0V1", {}}});
    ProviderRecord centre = Centre("Cellnet UK");
    centre.multiMessage = 1;  // the first two go in one call
    WriteCentres({centre});
    WriteDirectory({{"Office", "44", "020", "7946", ""}});

    // Longer than the window's 500 ms exit check: the check runs between the calls.
    CallTimings timings;
    timings.sendTimer = 1500;
    SendoraMainWindow& w = Load("Office first", timings);
    w.show();
    ASSERT_TRUE(w.commandLineExit().Armed());
    ASSERT_EQ(w.Document().Queue().Pending().size(), 1u);
    const int32_t own = w.Document().Queue().Pending()[0].messageNumber;
    std::map<int32_t, std::string> outcomes;
    program->engine().onOutcome = [&](int32_t n, const std::string& status, bool) { outcomes[n] = status; };

    w.HandOver("Office second");
    ASSERT_TRUE(RunEventsUntil([&] { return program->engine().OnLine(); }, 15000))
        << Controls(w).statusEdit->text().toStdString();
    // Handed over while sending: it goes in a later call. A refused one
    // gets its outcome at once.
    w.HandOver("Office third");
    w.HandOver("Nobody hello");

    bool ownDoneOthersLeft = false;
    bool endedEarly = false;
    const bool ended = RunEventsUntil(
        [&] {
            const bool othersLeft = !w.Document().Queue().Pending().empty() ||
                                    !w.Document().Queue().SendQueue().empty() || program->engine().Sending() ||
                                    program->engine().OnLine();
            if (outcomes.count(own) && othersLeft) {
                ownDoneOthersLeft = true;
                if (!w.isVisible()) endedEarly = true;
            }
            return !w.isVisible();
        },
        60000);
    EXPECT_TRUE(ownDoneOthersLeft) << "the run went through the state the rule is about";
    EXPECT_FALSE(endedEarly) << "ended while a handed-over message was still queued or in a call";
    EXPECT_TRUE(ended) << "the window ends by itself; status: " << Controls(w).statusEdit->text().toStdString();
    for (const ShownBox& b : dialogs.shown)
        EXPECT_FALSE(b.text.contains("waiting in the Queue")) << "no question on ending";

    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto& [n, status] : outcomes) EXPECT_EQ(status, "Message Sent Successfully") << "message " << n;
    const auto files = OutboxFiles();
    ASSERT_EQ(files.size(), 4u);
    int sent = 0, refused = 0;
    for (const std::string& f : files) {
        sent += f.find("Status: \tMessage Sent Successfully") != std::string::npos;
        refused += f.find("Status: \tAborted - Nobody is Not in Telephone Directory") != std::string::npos;
    }
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(refused, 1);

    program.reset();
    sim.Stop();
}

// The first call gets no answer and the safety timer ends it, writing "Message
// Sending Timed Out" while the message stays queued; the next call delivers
// it. The run ends as sent: status 0, and nothing on the error output says
// otherwise. (The safety timer is shortened; the outcome files hold both.)
TEST_F(WindowTest, CommandLineMessageDeliveredAfterATimedOutCallEndsAsSent) {
    CentreSimProcess sim;
    const QString link = StartCentreSim(sim, {"--dial", "SILENCE,CONNECT"});
    ASSERT_FALSE(link.isEmpty());
    lineSettings->setModems({{"Simulated modem", link.toStdString(), "ATE0V1", {}}});
    WriteCentres({Centre("Cellnet UK")});
    WriteDirectory({{"Office", "44", "020", "7946", ""}});

    CallTimings timings;
    timings.sendTimer = 300;
    timings.safetyTimer = 1500;  // the third tick ends the call
    timings.second = 100;
    timings.crPrompt = 300;
    testing::internal::CaptureStderr();
    SendoraMainWindow& w = Load("Office twice dialled", timings);
    w.show();
    const bool ended = RunEventsUntil([&] { return !w.isVisible(); }, 30000);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended) << Controls(w).statusEdit->text().toStdString();
    EXPECT_EQ(said.find("sendora:"), std::string::npos) << said;
    EXPECT_EQ(w.commandLineExit().ExitStatus(), 0);
    const auto files = OutboxFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].find("Status: \tMessage Sending Timed Out"), std::string::npos) << files[0];
    EXPECT_NE(files[1].find("Status: \tMessage Sent Successfully"), std::string::npos) << files[1];

    program.reset();
    sim.Stop();
    sim.ReadEvents();
    EXPECT_EQ(sim.events.filter("DIAL ").size(), 2) << sim.events.join('\n').toStdString();
}

}  // namespace
