/*
 * Tests the TAP checksum, the TAP and operator-dialogue centres, and the UTF-8 to Windows-1252
 * conversion used for centre passwords. Each centre test feeds bytes to onData as a dialling
 * client would and checks the reply bytes, the hang-up flag, any later text and the pages kept in
 * accepted(). The fixture logs on with a CR, then ESC "PG1" and the password. Several tests rely
 * on the fixture options allowing three logon attempts and two messages per call.
 */
#include <gtest/gtest.h>

#include "tools/centre-sim/Centre.h"

using namespace centresim;

namespace {

// Builds a string from separate control characters, which cannot be written inside an ordinary
// literal.
std::string S(std::initializer_list<char> chars) { return std::string(chars); }
const std::string kCr(1, CR);
// The go-ahead a TAP centre sends after a logon succeeds: ESC "[p" CR.
const std::string kGoAhead = std::string(1, ESC) + "[p" + kCr;

TEST(TapChecksum, MatchesTheProtocolExamples) {
    // STX "1" CR "A" CR ETX: byte sum 145 = 0x091.
    const std::string block = S({STX, '1', CR, 'A', CR, ETX});
    EXPECT_EQ(TapChecksum(block), "091");
    // TapBlock adds the STX, the ETX, the three checksum characters and a closing CR around the
    // fields it is given.
    EXPECT_EQ(TapBlock("1\rA\r"), block + "091\r");
    // Digits above 9 are written as the characters after "9": 5 + 3 * 63 = 0x0C2.
    EXPECT_EQ(TapChecksum(S({STX, '?', '?', '?', ETX})), "0<2");
}

TEST(TapChecksum, KeepsTheLowTwelveBits) {
    const struct {
        unsigned sum;
        const char* chars;
    } cases[] = {{0x091, "091"}, {0xABC, ":;<"}, {0xFFF, "???"}, {0x1000, "000"}, {0x1234, "234"}};
    for (const auto& c : cases) {
        // Build a block whose byte sum is c.sum: STX + ETX = 5, then 0xFF bytes, then the rest.
        std::string block(1, STX);
        // Builds up the wanted sum: STX and ETX add 5, each 0xFF byte adds 255, and the last byte
        // adds the rest. For 0x1234 (4660), 4655 is left, which gives 18 bytes of 0xFF and then
        // one byte of 65. The expected digits hold only if the checksum adds bytes as unsigned
        // values and drops everything above 12 bits, so 0x1000 gives "000".
        unsigned left = c.sum - 5;
        while (left > 0xFF) {
            block += static_cast<char>(0xFF);
            left -= 0xFF;
        }
        block += static_cast<char>(left);
        block += ETX;
        EXPECT_EQ(TapChecksum(block), c.chars) << std::hex << c.sum;
    }
}

class TapCentreTest : public ::testing::Test {
protected:
    // Checks the "ID=" prompt that answers the first CR, then returns the centre's reply to the
    // logon line.
    std::string logOn(TapCentre& c, const std::string& password = "SECRET") {
        EXPECT_EQ(c.onData(kCr).bytes, "ID=");
        return c.onData(std::string(1, ESC) + "PG1" + password + kCr).bytes;
    }
    TapOptions options{"SECRET", 2, {"000"}, 3, false, {}, 0, false};
};

TEST_F(TapCentreTest, LogonBlocksAndLogoff) {
    TapCentre c(options);
    EXPECT_EQ(c.onConnect(), "");
    // A good logon is answered with the "110" banner, an ACK line and the go-ahead.
    EXPECT_EQ(logOn(c), "110 1.8\r" + S({ACK, CR}) + kGoAhead);
    CentreReply r = c.onData(TapBlock("447700900123\rHello there\r"));
    EXPECT_EQ(r.bytes, "211 Page sent\r" + S({ACK, CR}));
    EXPECT_FALSE(r.hangUp);
    // EOT CR ends the session: the centre says goodbye, sends ESC EOT CR and asks to hang up.
    r = c.onData(S({EOT, CR}));
    EXPECT_EQ(r.bytes, "115 Thank you\r" + S({ESC, EOT, CR}));
    EXPECT_TRUE(r.hangUp);
    ASSERT_EQ(c.accepted().size(), 1u);
    EXPECT_EQ(c.accepted()[0].pagerId, "447700900123");
    EXPECT_EQ(c.accepted()[0].text, "Hello there");
}

TEST_F(TapCentreTest, BlockAnswers) {
    std::string badSum = TapBlock("1\rA\r");
    // The second-to-last byte is the last checksum digit, in front of the closing CR, so "091"
    // becomes "092".
    badSum[badSum.size() - 2] = '2';
    const struct {
        const char* name;
        std::string block;
        std::string answer;
    } cases[] = {
        {"good", TapBlock("1\rA\r"), "211 Page sent\r" + S({ACK, CR})},
        {"checksum wrong", badSum, S({NAK, CR})},
        {"no message field", TapBlock("1\r"), S({NAK, CR})},
        {"refused pager id", TapBlock("000\rA\r"), "212 Unknown pager\r" + S({RS, CR})},
    };
    for (const auto& k : cases) {
        TapCentre c(options);
        logOn(c);
        // Each case starts a fresh centre, so a NAK or refusal in one case cannot affect the next.
        EXPECT_EQ(c.onData(k.block).bytes, k.answer) << k.name;
    }
}

TEST_F(TapCentreTest, BlockSplitOverWritesAndPromptingCrsAreAnswered) {
    TapCentre c(options);
    // Each CR gets its own "ID=", even when both arrive in one write.
    EXPECT_EQ(c.onData(kCr + kCr).bytes, "ID=ID=");  // the second CR crossed the first "ID="
    // The password is split over two writes, and the centre waits for the CR before it answers.
    EXPECT_EQ(c.onData(std::string(1, ESC) + "PG1SEC").bytes, "");
    EXPECT_EQ(c.onData("RET" + kCr).bytes.substr(0, 7), "110 1.8");
    const std::string block = TapBlock("1\rA\r");
    // The first four bytes are STX "1" CR "A", so the block is not yet complete and nothing is
    // sent.
    EXPECT_EQ(c.onData(block.substr(0, 4)).bytes, "");
    EXPECT_EQ(c.onData(block.substr(4)).bytes, "211 Page sent\r" + S({ACK, CR}));
}

TEST_F(TapCentreTest, WrongPasswordIsRefusedThenDisconnected) {
    TapCentre c(options);
    // The first wrong password and an empty one each get a NAK; the third attempt uses up the
    // attempts and ends the call.
    EXPECT_EQ(logOn(c, "WRONG"), S({NAK, CR}));
    EXPECT_EQ(c.onData(std::string(1, ESC) + "PG1" + kCr).bytes, S({NAK, CR}));
    const CentreReply r = c.onData(std::string(1, ESC) + "PG1X" + kCr);
    EXPECT_EQ(r.bytes, S({ESC, EOT, CR}));
    EXPECT_TRUE(r.hangUp);
    // Once the centre has asked to hang up, it ignores all further input, even a correct logon.
    EXPECT_EQ(c.onData(std::string(1, ESC) + "PG1SECRET" + kCr).bytes, "");  // the call is over
}

TEST_F(TapCentreTest, WithOneLogonAttemptTheFirstWrongPasswordGetsTheDisconnect) {
    // With a single attempt allowed, there is no NAK: the first failure disconnects at once.
    options.logonAttempts = 1;
    TapCentre c(options);
    EXPECT_EQ(c.onData(kCr).bytes, "ID=");
    const CentreReply r = c.onData(std::string(1, ESC) + "PG1WRONG" + kCr);
    EXPECT_EQ(r.bytes, S({ESC, EOT, CR}));
    EXPECT_TRUE(r.hangUp);
}

TEST_F(TapCentreTest, ACentreThatNamesTheRefusalEndsTheCallAtTheFirstWrongPassword) {
    // When a refusal text is set, it is sent before the disconnect, and one wrong password is
    // enough to end the call.
    options.wrongPasswordText = "BAD PASSWORD";
    TapCentre c(options);
    const CentreReply r = [&] {
        EXPECT_EQ(c.onData(kCr).bytes, "ID=");
        return c.onData(std::string(1, ESC) + "PG1WRONG" + kCr);
    }();
    EXPECT_EQ(r.bytes, "BAD PASSWORD\r" + S({ESC, EOT, CR}));
    EXPECT_TRUE(r.hangUp);
}

TEST_F(TapCentreTest, APasswordIsComparedAsTheBytesOnTheLine) {
    bool ok = false;
    // The centre compares the logon bytes with the stored password bytes as they are. So the
    // password has to be stored in Windows-1252, and a caller sending the UTF-8 form fails.
    options.password = ToWindows1252("Cl\xC3\xA9\xC2\xA3\xE2\x82\xAC", ok);
    ASSERT_TRUE(ok);
    TapCentre wrong(options);
    EXPECT_EQ(logOn(wrong, "Cl\xC3\xA9\xC2\xA3\xE2\x82\xAC"), S({NAK, CR})) << "UTF-8 bytes are not the password";
    TapCentre right(options);
    EXPECT_EQ(logOn(right, "Cl\xE9\xA3\x80"), "110 1.8\r" + S({ACK, CR}) + kGoAhead);
}

TEST(ToWindows1252, MapsTheCodePageAndRefusesTheRest) {
    const struct {
        const char* utf8;
        const char* bytes;  // null: refused
    } cases[] = {
        {"plain", "plain"},
        {"Cl\xC3\xA9"
         "1",
         "Cl\xE9"
         "1"},
        {"\xC2\xA3\xC3\xBF", "\xA3\xFF"},
        {"\xE2\x82\xAC\xC5\xB8\xE2\x84\xA2", "\x80\x9F\x99"},
        {"\xC4\x80", nullptr},          // A with macron: not in the code page
        {"\xC2\x81", nullptr},          // a control character the code page leaves out
        {"\xC3", nullptr},              // cut short
        {"\xFF", nullptr},              // not UTF-8
        {"\xF0\x9F\x98\x80", nullptr},  // beyond the code page
    };
    for (const auto& c : cases) {
        bool ok = false;
        const std::string out = ToWindows1252(c.utf8, ok);
        // ok must be true exactly when a byte string is expected; the output is compared only for
        // accepted input.
        EXPECT_EQ(ok, c.bytes != nullptr) << c.utf8;
        if (c.bytes) {
            EXPECT_EQ(out, c.bytes) << c.utf8;
        }
    }
}

TEST_F(TapCentreTest, MessagesPerCallAreLimited) {
    TapCentre c(options);
    logOn(c);
    // Only checks that the first reply ends with a CR; what matters here is how many blocks are
    // accepted.
    EXPECT_EQ(c.onData(TapBlock("1\rA\r")).bytes.back(), CR);
    EXPECT_FALSE(c.onData(TapBlock("2\rB\r")).hangUp);
    const CentreReply r = c.onData(TapBlock("3\rC\r"));
    // The third block goes over the limit of two: it gets the "113" refusal and a disconnect, and
    // is not stored.
    EXPECT_EQ(r.bytes, "113 Too many messages\r" + S({ESC, EOT, CR}));
    EXPECT_TRUE(r.hangUp);
    EXPECT_EQ(c.accepted().size(), 2u);
}

// A centre that NAKs the first good blocks of a call takes the same block
// once the NAKs are used up; a bad block does not use one.
TEST_F(TapCentreTest, FirstBlocksOfACallAreAnsweredWithNak) {
    options.nakFirst = 2;
    TapCentre c(options);
    logOn(c);
    std::string badSum = TapBlock("1\rA\r");
    badSum[badSum.size() - 2] = '2';
    // A bad checksum gets its usual NAK without using up one of the two NAKs. The next two good
    // blocks use them, and only the third copy is accepted.
    EXPECT_EQ(c.onData(badSum).bytes, S({NAK, CR}));
    EXPECT_EQ(c.onData(TapBlock("1\rA\r")).bytes, S({NAK, CR}));
    EXPECT_EQ(c.onData(TapBlock("1\rA\r")).bytes, S({NAK, CR}));
    EXPECT_TRUE(c.accepted().empty());
    EXPECT_EQ(c.onData(TapBlock("1\rA\r")).bytes, "211 Page sent\r" + S({ACK, CR}));
    EXPECT_EQ(c.accepted().size(), 1u);
}

// Silent after the text: the message is taken and nothing is said, neither
// by a TAP centre nor by an operator dialogue.
TEST_F(TapCentreTest, SilentAfterTheTextTakesTheBlockAndSaysNothing) {
    options.silentAfterText = true;
    TapCentre c(options);
    logOn(c);
    const CentreReply r = c.onData(TapBlock("1\rA\r"));
    EXPECT_EQ(r.bytes, "");
    EXPECT_FALSE(r.hangUp);
    ASSERT_EQ(c.accepted().size(), 1u);
    EXPECT_EQ(c.accepted()[0].text, "A");
}

TEST(OperatorCentre, SilentAfterTheTextTakesItAndSaysNothingMore) {
    // The second constructor argument turns on silent-after-text. The Orange dialogue needs "s"
    // before it asks for a pager number; the Vodafone one asks straight away.
    for (Operator op : {Operator::Orange, Operator::Vodafone}) {
        OperatorCentre c(op, true);
        c.onConnect();
        if (op == Operator::Orange) c.onData("s");
        EXPECT_FALSE(c.onData("447700900123\r").bytes.empty());
        const CentreReply r = c.onData("Hello\r");
        // later holds text the centre sends after a delay; both parts must be empty for the centre
        // to count as silent.
        EXPECT_EQ(r.bytes + r.later, "");
        EXPECT_FALSE(r.hangUp);
        ASSERT_EQ(c.accepted().size(), 1u);
        EXPECT_EQ(c.accepted()[0].text, "Hello");
        // After the silent acceptance, the centre takes no more input: a menu key, a second page
        // and a lone CR neither produce output nor add a page.
        const CentreReply after = c.onData("s\r1\rmore\r\r");
        EXPECT_EQ(after.bytes + after.later, "");
        EXPECT_EQ(c.accepted().size(), 1u);
    }
}

TEST(OperatorCentre, OrangeDialogue) {
    OperatorCentre c(Operator::Orange);
    EXPECT_NE(c.onConnect().find("Send a message"), std::string::npos);
    EXPECT_NE(c.onData("s").bytes.find("Pager number"), std::string::npos);
    EXPECT_NE(c.onData("447700900123\r").bytes.find("to send"), std::string::npos);
    CentreReply r = c.onData("Hello\r");
    EXPECT_NE(r.bytes.find("accepted"), std::string::npos);
    EXPECT_NE(r.bytes.find("Send a message"), std::string::npos);
    EXPECT_NE(c.onData("s").bytes.find("Pager number"), std::string::npos);
    c.onData("1\r");
    c.onData("Second\r");
    ASSERT_EQ(c.accepted().size(), 2u);
    EXPECT_EQ(c.accepted()[1].pagerId, "1");
    EXPECT_EQ(c.accepted()[1].text, "Second");
}

TEST(OperatorCentre, VodafoneDialogueSendsTheNextPromptLater) {
    OperatorCentre c(Operator::Vodafone);
    EXPECT_NE(c.onConnect().find("MOBILE NUMBER"), std::string::npos);
    EXPECT_NE(c.onData("447700900123\r").bytes.find("TELENOTE"), std::string::npos);
    const CentreReply r = c.onData("Hi\r");
    EXPECT_NE(r.bytes.find("ACCEPTED"), std::string::npos);
    // Vodafone's next prompt goes into later rather than into the reply itself.
    EXPECT_EQ(r.bytes.find("MOBILE NUMBER"), std::string::npos);
    EXPECT_NE(r.later.find("MOBILE NUMBER"), std::string::npos);
    EXPECT_TRUE(c.onData("\r").hangUp);  // a lone CR closes the session
}

TEST(OperatorCentre, PromptsAvoidTheWordsThatEndACall) {
    for (Operator op : {Operator::Orange, Operator::Vodafone}) {
        OperatorCentre c(op);
        std::string all = c.onConnect();
        if (op == Operator::Orange) all += c.onData("s").bytes;
        all += c.onData("1\r").bytes;
        const CentreReply r = c.onData("x\r");
        all += r.bytes + r.later;
        // Goes through every prompt of a full exchange, including delayed text, looking for
        // phrases that end a call.
        for (const char* word : {"sorry", "ERROR", "error", "GOODBYE", "BAD PASSWORD", "PASSWORD INVALID"}) {
            EXPECT_EQ(all.find(word), std::string::npos) << word;
        }
        // The dialogues must also never send the EOT, NAK or RS control bytes that the TAP centre
        // uses for refusals and goodbyes.
        EXPECT_EQ(all.find_first_of(S({EOT, NAK, RS})), std::string::npos);
    }
}

}  // namespace

namespace {

TEST(TapCentreGreeting, IdOnConnectWaitsForTheLogonStraightAway) {
    TapOptions o;
    o.idOnConnect = true;
    TapCentre c(o);
    // With idOnConnect, "ID=" is sent on connect, so the logon line can follow without a prompting
    // CR.
    EXPECT_EQ(c.onConnect(), "ID=");
    EXPECT_EQ(c.onData(std::string(1, ESC) + "PG1\r").bytes.substr(0, 7), "110 1.8");
}

}  // namespace
