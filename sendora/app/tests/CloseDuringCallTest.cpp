// Closing the window while a call is up, against centre-sim on a
// pseudo-terminal (real time: a short send timer, then the connect).
#include "UiTestSupport.h"
#include "sendora/testsupport/EventLoopWait.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;

namespace {

// Forwards to RunEventsUntil; the asserts below read its bool result as whether the condition came
// true within the given milliseconds.
bool RunUntil(const std::function<bool()>& done, int ms) { return RunEventsUntil(done, ms); }

TEST_F(WindowTest, ClosingDropsTheCallAndRecordsItsMessage) {
    CentreSimProcess sim;
    const QString link = StartCentreSim(sim, {"--centre", "none"});
    ASSERT_FALSE(link.isEmpty());
    lineSettings->setModems({{"Simulated modem", link.toStdString(), "ATE0V1", {}}});
    WriteCentres({Centre("Cellnet UK")});

    CallTimings quick;
    // The send timer is cut to 100 ms so the call starts soon after Send, which keeps this
    // real-time test short.
    quick.sendTimer = 100;
    SendoraMainWindow& w = Load({}, quick);
    w.show();
    Controls(w).messageBox->setPlainText("never delivered");
    Controls(w).areaCodeEdit->setText("020");
    Controls(w).numberEdit->setText("1234");
    Controls(w).sendAction->trigger();
    // The first wait is for the engine to go on line, and the second for the simulator to report
    // CONNECT, so the close lands on a call that is up rather than on one still dialling.
    ASSERT_TRUE(RunUntil([&] { return program->engine().OnLine(); }, 8000))
        << Controls(w).statusEdit->text().toStdString();
    ASSERT_TRUE(sim.WaitEvent("CONNECT", 8000));
    EXPECT_TRUE(Controls(w).stopAction->isEnabled());

    // One canned yes is given for the question the close puts, so close() goes ahead and returns
    // true.
    dialogs.answers = {true};
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(program->engine().OnLine());
    // Either way the line ends counts: a HANGUP event, or a NO CARRIER already in the simulator's
    // log.
    EXPECT_TRUE(sim.WaitEvent("HANGUP", 8000) || sim.events.join('\n').contains("NO CARRIER"))
        << sim.events.join('\n').toStdString();
    const auto files = OutboxFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("Status: \tAborted - Program Closed"), std::string::npos) << files[0];
    EXPECT_NE(files[0].find("never delivered"), std::string::npos);

    // The program is destroyed before the simulator stops, so the simulator's pseudo-terminal
    // still exists while the program shuts down.
    program.reset();
    sim.Stop();
}

}  // namespace
