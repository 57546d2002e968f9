// The call engine's protocol on a fake line and port: each scenario is a
// series of events (send, connect, received chunks, time) with the bytes
// sent, the outcome files, the queue and the state that must follow.
#include "CallEngineFixture.h"

namespace {

// The logon line the engine sends to a TAP centre: ESC, "PG1", the test password, CR. The masking
// tests look for that same password word.
const std::string kLogon = "\x1bPG1s3cretPw\r";

// STX, pager id 447700900123, CR, the text as it travels, CR, ETX, the given
// checksum, CR. Every checksum below is worked out by hand: STX 2 + pager id
// 613 + CR 13 + CR 13 + ETX 3 = 644, plus the bytes of the text.
std::string Block(const std::string& text, const std::string& checksum) {
    // The literal is split after "\x02" because "\x024..." would be read as one hex escape that
    // swallows the digits.
    return "\x02"
           "447700900123\r" +
           text + "\r\x03" + checksum + "\r";
}
// 644 + 532 = 1176 = 0x498.
const std::string kHello = Block("hello", "498");
// 644 + 322 = 966 = 0x3C6: "3", "<" (0x30+12), "6".
const std::string kOne = Block("one", "3<6");
// 644 + 346 = 990 = 0x3DE: "3", "=" (0x30+13), ">" (0x30+14).
const std::string kTwo = Block("two", "3=>");

// Pound sign, "5 caf", e acute, space, y diaeresis, euro sign, in UTF-8; in
// Windows-1252 A3 35 20 63 61 66 E9 20 FF 80.
const std::string kHighText =
    "\xC2\xA3"
    "5 caf\xC3\xA9 \xC3\xBF\xE2\x82\xAC";

// One table row. Every expectation is checked once, after all the steps have run, on the state the
// run ends in.
struct Scenario {
    const char* name;
    // Queued in this order, so the messages get numbers 1, 2, 3 in the same order. "left" refers
    // to those numbers.
    std::vector<std::pair<std::string, std::string>> queued;  // centre, text
    // "+ms" advances the virtual clock. "<bytes" delivers a chunk from the centre. "@" casts the
    // number after it straight to CallState. Any other step does nothing.
    std::vector<std::string> steps;                           // "dial", "connect", "+ms", "<bytes", "@caption", "stop"
    // Every byte written to the line during the whole run, prompting CRs included. A "+2000"
    // before any prompt adds one CR.
    std::string sent;
    std::vector<std::string> outcomes;
    // Message numbers still in the send queue at the end; {2} means only the second one queued
    // remains.
    std::vector<int32_t> left;
    // Only presence is checked: neither the order nor other statuses matter.
    std::vector<std::string> statuses;  // each must have been shown
    // What ExpectedPrompt() must return at the end, for example "\x06" while a block awaits its
    // answer, or ESCp after a logon not yet answered.
    std::string prompt;
    // Checked against both the engine's OnLine() and the fake port being open.
    bool stillUp;  // the call is still on line
};

// gtest finds this PrintTo by argument-dependent lookup in the same anonymous namespace, so a
// failing case prints its name instead of the raw bytes of the struct.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// The tail of the centre's logon go-ahead. Rows that end expecting it sent the logon and never got
// the go-ahead.
const std::string ESCp = "\x1b[p";

// Each row is a separate test. Read a row as queued messages, steps, line bytes, outcome files,
// queue left, statuses, prompt, on line. For example, the first row's "+2000" before "ID=" is why
// its sent bytes start with a lone CR.
const Scenario kScenarios[] = {
    {"one message, from the CR prompting to the logoff",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "+2000", "<ID=", "<" + centre::kLogonOk, "<" + centre::kAck, "+2000", "<" + centre::kBye},
     "\r" + kLogon + kHello + "\x04\r",
     {"Message Sent Successfully:hello"},
     {},
     {"Dialling  ", "Connected  ", "Logging On  ", "Sending Message #1  ", "Message Sent Successfully  ",
      "Disconnected  "},
     "",
     false},
    {"a prompt split over two chunks is recognised",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "+2000", "<I", "<D="},
     "\r" + kLogon,
     {},
     {1},
     {"Logging On  "},
     ESCp,
     true},
    {"ACK and the centre's disconnect in one chunk deliver once",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<\x06\r\x1b\x04\r", "+4000"},
     kLogon + kHello,
     {"Message Sent Successfully:hello"},
     {},
     {"All queued messages have been sent  "},
     "",
     false},
    {"NAK CR asks for the same block again, and its ACK delivers it",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kNak, "+1999", "+1", "<" + centre::kAck,
      "+2000"},
     kLogon + kHello + kHello + "\x04\r",
     {"Message Sent Successfully:hello"},
     {},
     {"Failed - Re-Sending Message #1  ", "Message Sent Successfully  "},
     "\x04",
     true},
    {"the third NAK CR in a row to the last block rejects it and logs off",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kNak, "+2000", "<" + centre::kNak, "+2000",
      "<" + centre::kNak, "+2000"},
     kLogon + kHello + kHello + kHello + "\x04\r",
     {"Message Rejected By SMSC:hello"},
     {},
     {"Failed - Re-Sending Message #1  ", "Message Rejected By SMSC"},
     "\x04",
     true},
    {"the third NAK CR with another message waiting goes on with the next block",
     {{"Cellnet UK", "one"}, {"Cellnet UK", "two"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kNak, "+2000", "<" + centre::kNak, "+2000",
      "<" + centre::kNak, "+2000"},
     kLogon + kOne + kOne + kOne + kTwo,
     {"Message Rejected By SMSC:one"},
     {2},
     {"Sending Message #2  "},
     "\x06",
     true},
    {"each message's block gets its own three tries",
     {{"Cellnet UK", "one"}, {"Cellnet UK", "two"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kNak, "+2000", "<" + centre::kNak, "+2000",
      "<" + centre::kAck, "+2000", "<" + centre::kNak, "+2000", "<" + centre::kNak, "+2000", "<" + centre::kAck,
      "+2000"},
     kLogon + kOne + kOne + kOne + kTwo + kTwo + kTwo + "\x04\r",
     {"Message Sent Successfully:one", "Message Sent Successfully:two"},
     {},
     {"Failed - Re-Sending Message #2  "},
     "\x04",
     true},
    {"NAK CR that comes with the centre's disconnect leaves the message for the next call",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<\x15\r\x1b\x04\r", "+4000"},
     kLogon + kHello,
     {},
     {1},
     {"Dialling  "},
     "",
     false},
    {"a block answered with the centre's forced disconnect was not taken: it goes in the next call",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<113 Too many messages\r\x1b\x04\r", "+4000"},
     kLogon + kHello,
     {},
     {1},
     {"Dialling  "},
     "",
     false},
    {"a block the centre never answered before the line dropped is not sent again",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "@16384", "+4000", "+4000"},
     kLogon + kHello,
     {"Unconfirmed - Message May Have Been Delivered:hello"},
     {},
     {"Message #1 Not Confirmed - It May Have Been Delivered  ",
      "1 queued message may have been delivered: the SMSC did not confirm it - see the Outbox  "},
     "",
     false},
    {"NAK CR to the logon sends the logon again",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kNak},
     kLogon + kLogon,
     {},
     {1},
     {"Failed - Logging On Again  "},
     ESCp,
     true},
    {"two messages for a centre that takes two per call",
     {{"Cellnet UK", "one"}, {"Cellnet UK", "two"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kAck, "+2000", "<" + centre::kAck, "+2000"},
     kLogon + kOne + kTwo + "\x04\r",
     {"Message Sent Successfully:one", "Message Sent Successfully:two"},
     {},
     {"Sending Message #1  ", "Sending Message #2  "},
     "\x04",
     true},
    {"a centre that takes one message per call logs off after each",
     {{"Single", "one"}, {"Single", "two"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kAck, "+2000"},
     kLogon + kOne + "\x04\r",
     {"Message Sent Successfully:one"},
     {2},
     {},
     "\x04",
     true},
    {"a hang-up during the pause before the next block sends nothing more",
     {{"Cellnet UK", "one"}, {"Cellnet UK", "two"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kAck, "@16384", "+2000"},
     kLogon + kOne,
     {"Message Sent Successfully:one"},
     {2},
     {"Disconnected  "},
     "",
     false},
    {"\"error\" rejects the message that awaits its answer",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<error 12\r"},
     kLogon + kHello,
     {"Message Rejected By SMSC:hello"},
     {},
     {},
     "",
     false},
    {"RS rejects the message that awaits its answer",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<212 Unknown pager\r\x1e\r"},
     kLogon + kHello,
     {"Message Rejected By SMSC:hello"},
     {},
     {},
     "",
     false},
    {"\"Error\" with a capital E matches no test",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<Error 12\r"},
     kLogon + kHello,
     {},
     {1},
     {},
     "\x06",
     true},
    {"a rejection word before any block ends the call but keeps the message",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<sorry, busy\r"},
     "",
     {},
     {1},
     {"Disconnected  "},
     "",
     false},
    {"RS while logging off touches no message",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kAck, "+2000", "<\x1e\r"},
     kLogon + kHello + "\x04\r",
     {"Message Sent Successfully:hello"},
     {},
     {},
     "",
     false},
    {"BAD PASSWORD ends the call and records the refusal: no call repeats the password",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<BAD PASSWORD\r", "+4000", "+4000"},
     kLogon,
     {"Aborted - Password Refused By SMSC:hello"},
     {},
     {"Unrecognised Password  ", "1 queued message was not sent - see the Outbox  "},
     "",
     false},
    {"PASSWORD INVALID ends the call and records the refusal",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<PASSWORD INVALID\r"},
     kLogon,
     {"Aborted - Password Refused By SMSC:hello"},
     {},
     {"Invalid Password  "},
     "",
     false},
    {"a refusal that comes with the centre's disconnect is still a refusal",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<BAD PASSWORD\r\x1b\x04\r"},
     kLogon,
     {"Aborted - Password Refused By SMSC:hello"},
     {},
     {"Unrecognised Password  "},
     "",
     false},
    {"a refused password ends every message for that centre, not the others",
     {{"Single", "other"}, {"Cellnet UK", "one"}, {"Cellnet UK", "two"}},
     {"dial", "connect", "<ID=", "<BAD PASSWORD\r"},
     kLogon,
     {"Aborted - Password Refused By SMSC:one", "Aborted - Password Refused By SMSC:two"},
     {1},
     {"Unrecognised Password  "},
     "",
     false},
    {"a forced disconnect right after the logon refuses it: the call is not repeated",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<\x1b\x04\r", "+4000", "+4000"},
     kLogon,
     {"Aborted - Logon Refused By SMSC:hello"},
     {},
     {"Logon Refused By SMSC  ", "1 queued message was not sent - see the Outbox  "},
     "",
     false},
    {"a forced disconnect after logons answered with NAK refuses them too",
     {{"Single", "other"}, {"Cellnet UK", "one"}, {"Cellnet UK", "two"}},
     {"dial", "connect", "<ID=", "<" + centre::kNak, "<" + centre::kNak, "<\x1b\x04\r"},
     kLogon + kLogon + kLogon,
     {"Aborted - Logon Refused By SMSC:one", "Aborted - Logon Refused By SMSC:two"},
     {1},
     {"Failed - Logging On Again  ", "Logon Refused By SMSC  "},
     "",
     false},
    {"a disconnect after the go-ahead is a lost call, not a refusal",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk + "\x1b\x04\r"},
     kLogon,
     {},
     {1},
     {"Disconnected  "},
     "",
     false},
    {"a disconnect before any logon is a lost call: the message stays queued",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<\x1b\x04\r"},
     "",
     {},
     {1},
     {"Disconnected  "},
     "",
     false},
    {"GOODBYE before any block ends the call without an outcome",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<GOODBYE\r"},
     kLogon,
     {},
     {1},
     {},
     "",
     false},
    {"GOODBYE after the block leaves it unconfirmed",
     {{"Cellnet UK", "hello"}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<GOODBYE\r"},
     kLogon + kHello,
     {"Unconfirmed - Message May Have Been Delivered:hello"},
     {},
     {},
     "",
     false},
    // The queue gives a TAP centre 7-bit substitutes: the pound sign 0xA3
    // becomes 0x01 (SUB "A" in the block), e acute 0xE9 loses its top bit
    // ("i"), 0xFF becomes DEL and then "-", the euro sign 0x80 becomes 0x00 and
    // then a space. Text bytes 26+65+53+32+99+97+102+105+32+45+32 = 688;
    // 644 + 688 = 1332 = 0x534.
    {"Windows-1252 text to a TAP centre goes out as 7-bit substitutes",
     {{"Cellnet UK", kHighText}},
     {"dial", "connect", "<ID=", "<" + centre::kLogonOk, "<" + centre::kAck, "+2000", "<" + centre::kBye},
     kLogon +
         Block("\x1a"
               "A5 cafi - ",
               "534") +
         "\x04\r",
     {"Message Sent Successfully:\x01"
      "5 cafi - "},
     {},
     {},
     "",
     false},
    {"Vodafone dialogue, its first prompt split over two chunks",
     {{"Vodafone UK", "hi there"}},
     {"dial", "connect", "+2000", "<\r\nTelenote paging service\r\nENTER MOBILE NUM", "<BER: ", "+2000",
      "<\r\nENTER TELENOTE: ", "+1000", "<\r\nMESSAGE ACCEPTED\r\n"},
     "447700900123\r"
     "hi there\r"
     "\r",
     {"Message Sent Successfully:hi there"},
     {},
     {"Sending Mobile Number  ", "Sending Message Text  ", "Disconnected  "},
     "",
     false},
    // The operator dialogues: the text line is the whole text; a call that
    // ends after it without "accepted" leaves the message unconfirmed, one
    // that ends before it dials again.
    {"Vodafone: the line drops after the text: unconfirmed, not dialled again",
     {{"Vodafone UK", "hi"}},
     {"dial", "connect", "<ENTER MOBILE NUMBER: ", "+2000", "<\r\nENTER TELENOTE: ", "+1000", "@16384", "+4000"},
     "447700900123\r"
     "hi\r",
     {"Unconfirmed - Message May Have Been Delivered:hi"},
     {},
     {"1 queued message may have been delivered: the SMSC did not confirm it - see the Outbox  "},
     "",
     false},
    {"Vodafone: the line drops after the number, before the text: dialled again",
     {{"Vodafone UK", "hi"}},
     {"dial", "connect", "<ENTER MOBILE NUMBER: ", "+2000", "<\r\nENTER TELENOTE: ", "@16384", "+1000", "+4000"},
     "447700900123\r",
     {},
     {1},
     {"Dialling  "},
     "",
     false},
    {"Orange: the centre disconnects after the text: unconfirmed",
     {{"Orange UK", "a"}},
     {"dial", "connect", "<Send a message (s)? ", "+3000", "<s\r\nPager number: ", "+2000",
      "<\r\nType the message to send: ", "+2000", "<\x1b\x04\r", "+4000"},
     "s"
     "447700900123\r"
     "a\r",
     {"Unconfirmed - Message May Have Been Delivered:a"},
     {},
     {},
     "",
     false},
    {"Orange: the second message's text unconfirmed, the first delivered",
     {{"Orange UK", "a"}, {"Orange UK", "b"}},
     {"dial", "connect", "<Send a message (s)? ", "+3000", "<s\r\nPager number: ", "+2000",
      "<\r\nType the message to send: ", "+2000", "<\r\nMessage accepted\r\nSend a message (s)? ", "+3000",
      "<s\r\nPager number: ", "+2000", "<\r\nType the message to send: ", "+2000", "@16384", "+4000"},
     "s"
     "447700900123\r"
     "a\r"
     "s"
     "447700900123\r"
     "b\r",
     {"Message Sent Successfully:a", "Unconfirmed - Message May Have Been Delivered:b"},
     {},
     {},
     "",
     false},
    {"Vodafone: NAK CR held during a pause is no logon retry",
     {{"Vodafone UK", "hi"}},
     {"dial", "connect", "<ENTER MOBILE NUMBER: ", "<\x15\r", "+2000"},
     "447700900123\r",
     {},
     {1},
     {},
     "TELENOTE",
     true},
    {"Vodafone: a prompt in other letter case does not match",
     {{"Vodafone UK", "hi"}},
     {"dial", "connect", "<Enter Mobile Number: ", "+3000"},
     "",
     {},
     {1},
     {},
     "MOBILE NUMBER",
     true},
    // The operator dialogues get the text as typed, in Windows-1252.
    {"Orange dialogue sends Windows-1252 bytes as they are",
     {{"Orange UK", kHighText}},
     {"dial", "connect", "<Send a message (s) or quit (q)? ", "+3000", "<s\r\nPager number: ", "+2000",
      "<\r\nType the message to send: ", "+2000", "<\r\nMessage accepted\r\n"},
     "s"
     "447700900123\r"
     "\xA3"
     "5 caf\xE9 \xFF\x80\r"
     "\r",
     {"Message Sent Successfully:\xA3"
      "5 caf\xE9 \xFF\x80"},
     {},
     {},
     "",
     false},
    {"Vodafone dialogue sends Windows-1252 bytes as they are",
     {{"Vodafone UK", kHighText}},
     {"dial", "connect", "<ENTER MOBILE NUMBER: ", "+2000", "<\r\nENTER TELENOTE: ", "+1000",
      "<\r\nMESSAGE ACCEPTED\r\n"},
     "447700900123\r"
     "\xA3"
     "5 caf\xE9 \xFF\x80\r"
     "\r",
     {"Message Sent Successfully:\xA3"
      "5 caf\xE9 \xFF\x80"},
     {},
     {},
     "",
     false},
    {"Orange dialogue with two messages in one call",
     {{"Orange UK", "a"}, {"Orange UK", "b"}},
     {"dial", "connect", "<Welcome\r\nSend a message (s) or quit (q)? ", "+3000", "<s\r\nPager number: ", "+2000",
      "<\r\nType the message to send: ", "+2000", "<\r\nMessage accepted\r\nSend a message (s) or quit (q)? ", "+3000",
      "<s\r\nPager number: ", "+2000", "<\r\nType the message to send: ", "+2000", "<\r\nMessage accepted\r\n"},
     "s"
     "447700900123\r"
     "a\r"
     "s"
     "447700900123\r"
     "b\r"
     "\r",
     {"Message Sent Successfully:a", "Message Sent Successfully:b"},
     {},
     {"Disconnected  "},
     "",
     false},
    {"Orange: \"sorry\" after the number rejects the message",
     {{"Orange UK", "a"}},
     {"dial", "connect", "<Send a message (s)? ", "+3000", "<s\r\nPager number: ", "+2000", "<sorry\r\n"},
     "s"
     "447700900123\r",
     {"Message Rejected By SMSC:a"},
     {},
     {},
     "",
     false},
};

// gtest builds a fresh fixture for each row, so each scenario starts with an empty queue, line and
// Outbox without calling TearDownEngine.
class CallProtocolScenarios : public CallEngineTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(CallProtocolScenarios, Run) {
    const Scenario& s = GetParam();
    // Queue asserts each message was queued. A failure there ends only that call, and the steps
    // below still run.
    for (const auto& [centreName, text] : s.queued) Queue(centreName, text);
    for (const std::string& step : s.steps) {
        // Names the failing step in the failure message, since one row drives many steps.
        SCOPED_TRACE(step);
        if (step == "dial") {
            Send();
        } else if (step == "connect") {
            Connect();
        } else if (step == "stop") {
            engine->Stop();
        } else if (step[0] == '+') {
            // std::stoll reads the digits after '+' as milliseconds; "+1999" then "+1" land one
            // millisecond apart.
            scheduler.advance(std::stoll(step.substr(1)));
        } else if (step[0] == '<') {
            // The '<' marker is stripped and the rest goes to the port as one chunk, so a prompt
            // split over two steps arrives as two reads.
            Receive(step.substr(1));
        } else if (step[0] == '@') {
            // std::stoul parses the digits after '@'; the value reaches the engine as a call-state
            // change without any check.
            engine->OnCallStateChange(static_cast<sendora::platform::CallState>(std::stoul(step.substr(1))));
        }
    }
    EXPECT_EQ(line.sent, s.sent);
    EXPECT_EQ(Outcomes(), s.outcomes);
    EXPECT_EQ(SendQueueNumbers(), s.left);
    // The streamed status names which expected text was never shown.
    for (const auto& status : s.statuses) EXPECT_TRUE(SawStatus(status)) << status;
    EXPECT_EQ(engine->ExpectedPrompt(), s.prompt);
    EXPECT_EQ(engine->OnLine(), s.stillUp);
    // Ties the port to the call: a call the engine says is over must also have closed the port.
    EXPECT_EQ(line.portOpen, s.stillUp);
}

// Cases are named case0, case1 and so on by position, so inserting a row renames every case after
// it.
INSTANTIATE_TEST_SUITE_P(Table, CallProtocolScenarios, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return "case" + std::to_string(i.index); });

// Runs one full delivery, then searches every place the password could leak: both monitors, the
// line log, each status and each outcome file.
TEST_F(CallEngineTest, PasswordIsMaskedInTheMonitorAndAppearsInNoLogOrFile) {
    Queue("Cellnet UK", "hello");
    Send();
    Connect();
    Receive("ID=");
    Receive(centre::kLogonOk);
    Receive(centre::kAck);
    scheduler.advance(2000);
    Receive(centre::kBye);
    ASSERT_EQ(Outcomes().size(), 1u);
    // The monitor shows one asterisk per password character in place of the password, with ESC,
    // "PG1" and CR kept.
    EXPECT_NE(view.sent.find("\x1bPG1********\r"), std::string::npos);
    // Iterates over pointers so the three strings are not copied.
    for (const std::string* text : {&view.sent, &view.received, &line.log}) {
        EXPECT_EQ(text->find("s3cretPw"), std::string::npos) << *text;
    }
    for (const auto& status : view.statuses) EXPECT_EQ(status.find("s3cretPw"), std::string::npos);
    for (const auto& name : FileNames(paths.Outbox())) {
        EXPECT_EQ(AsString(ReadBytes(paths.Outbox() / name)).find("s3cretPw"), std::string::npos);
    }
}

// The centre reads the password in Windows-1252, as it reads the texts; the
// monitor masks one asterisk per character.
TEST_F(CallEngineTest, PasswordGoesOutInWindows1252) {
    // UTF-8 e acute C3 A9 becomes E9, the pound sign C2 A3 becomes A3 and the euro sign E2 82 AC
    // becomes 80, as Windows-1252 encodes them.
    const struct {
        const char* password;  // UTF-8
        const char* onLine;
    } cases[] = {
        {"Cl\xC3\xA9"
         "1",
         "Cl\xE9"
         "1"},
        {"\xC2\xA3\xE2\x82\xAC!", "\xA3\x80!"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // A fresh line each case, so line.sent holds only this case's logon.
        TearDownEngine();
        providers[0].password = c.password;
        Queue("Cellnet UK", "hello");
        Send();
        Connect();
        Receive("ID=");
        const std::string onLine = c.onLine;
        // Only the logon is sent, since no go-ahead follows "ID=".
        EXPECT_EQ(line.sent, "\x1bPG1" + onLine + "\r");
        // The mask follows the bytes sent, not the UTF-8 input. For example, "Cl\xE9" "1" is 4
        // bytes on the line, so 4 asterisks, though its UTF-8 form is 5 bytes.
        EXPECT_NE(view.sent.find("\x1bPG1" + std::string(onLine.size(), '*') + "\r"), std::string::npos) << view.sent;
    }
}

// A sealed password that did not open: the centre is not called, the
// message is recorded with the reason, and the status names the centre.
TEST_F(CallEngineTest, UnreadablePasswordIsNeverSentAndNamesTheCentre) {
    // The plain password is emptied and sealed bytes are given in its place.
    providers[0].password = "";
    providers[0].unopenedPassword = {'S', 'P', 'W', '1', 0x1b, '\r', 0x7f};
    Queue("Cellnet UK", "hello");
    Send();
    // The engine gives up before dialling: no MakeCall and no bytes on the line.
    EXPECT_EQ(line.count("MakeCall"), 0);
    EXPECT_TRUE(line.sent.empty());
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - Stored Password Cannot Be Read:hello"});
    EXPECT_TRUE(SawStatus("The password of Cellnet UK cannot be read: enter it again in the centre's settings  "));
    // The summary of unsent messages shows only after a further 4000 ms.
    scheduler.advance(4000);
    EXPECT_TRUE(SawStatus("1 queued message was not sent - see the Outbox  "));
}

// Received control characters show as "<n>", and the sent monitor is padded with dots to the same
// length. For example, "A<13><10><27>" is 13 characters, so sent shows 13 dots.
TEST_F(CallEngineTest, MonitorsShowControlCharactersInStepAndTrimTogether) {
    Queue("Cellnet UK", "hello");
    Send();
    Connect();
    Receive("A\r\n\x1b");
    EXPECT_EQ(view.received, "A<13><10><27>");
    EXPECT_EQ(view.sent, std::string(13, '.'));
    scheduler.advance(2000);  // one prompting CR
    // One prompting CR adds a character to each side: '.' on the received monitor and CR on the
    // sent one, 14 each.
    EXPECT_EQ(view.received, "A<13><10><27>.");
    EXPECT_EQ(view.sent, std::string(13, '.') + "\r");
    Receive(std::string(1000, 'x'));
    // With 1000 more characters the received monitor would hold 1014. The check requires 814, a
    // text still starting "Ax", and the sent monitor at the same length.
    EXPECT_EQ(view.received.size(), 14u + 1000u - 200u);
    EXPECT_EQ(view.received.substr(0, 2), "Ax");
    EXPECT_EQ(view.sent.size(), view.received.size());
}

// The second message's block went out and the line dropped before its
// answer: it is recorded as unconfirmed, whatever the dial attempts left,
// and no call sends it again.
TEST_F(CallEngineTest, BlockUnansweredWhenTheLineDropsIsNotSentAgain) {
    // The same run with one and with three dial attempts: the outcome must not depend on attempts
    // left.
    for (const int16_t maxDial : {int16_t{1}, int16_t{3}}) {
        SCOPED_TRACE(maxDial);
        TearDownEngine();
        engine->SetMaxDialAttempts(maxDial);
        Queue("Cellnet UK", "one");
        Queue("Cellnet UK", "two");
        Send();
        Connect();
        Receive("ID=");
        Receive(centre::kLogonOk);
        Receive(centre::kAck);
        scheduler.advance(2000);
        // A Disconnected then Idle change, arriving while the second block awaits its answer.
        engine->OnCallStateChange(CallState::Disconnected);  // the line drops before the answer
        engine->OnCallStateChange(CallState::Idle);
        // Two send timer periods give any redial the chance to happen. MakeCall must still count
        // one.
        scheduler.advance(4000);
        scheduler.advance(4000);
        EXPECT_EQ(line.sent, kLogon + kOne + kTwo);
        EXPECT_EQ(line.count("MakeCall"), 1);
        EXPECT_EQ(Outcomes(), (std::vector<std::string>{"Message Sent Successfully:one",
                                                        "Unconfirmed - Message May Have Been Delivered:two"}));
        EXPECT_TRUE(SendQueueNumbers().empty());
        EXPECT_EQ(view.statuses.back(),
                  "1 queued message may have been delivered: the SMSC did not confirm it - see the Outbox  ");
    }
}

// An operator centre that takes the number and the text and then says
// nothing: the No Response question ends the call unanswered, the message is
// recorded once as unconfirmed and no second call is made.
TEST_F(CallEngineTest, OperatorCentreSilentAfterTheTextIsCalledOnce) {
    // One case per operator dialogue. Each case sends the number and the text, then the centre
    // stays silent.
    struct Case {
        const char* name;
        std::string centre;
        std::vector<std::string> chunks;  // the centre's prompts, each answered after the engine's pause
        std::string sent;
    };
    const Case cases[] = {
        {"Vodafone",
         "Vodafone UK",
         {"ENTER MOBILE NUMBER: ", "\r\nENTER TELENOTE: "},
         "447700900123\r"
         "silence\r"},
        {"Orange",
         "Orange UK",
         {"Send a message (s)? ", "s\r\nPager number: ", "\r\nType the message to send: "},
         "s"
         "447700900123\r"
         "silence\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDownEngine();
        Queue(c.centre, "silence");
        Send();
        Connect();
        for (const std::string& chunk : c.chunks) {
            Receive(chunk);
            // Each prompt is answered after the engine's pause, which 3000 ms covers for both
            // dialogues.
            scheduler.advance(3000);
        }
        ASSERT_EQ(line.sent, c.sent);
        // The question opens after 30 silent seconds and closes itself a minute later.
        scheduler.advance(30000);
        EXPECT_TRUE(dialog.open);
        // 62000 ms goes past the minute in which the question closes itself.
        scheduler.advance(62000);
        EXPECT_FALSE(engine->OnLine());
        // Ten more minutes, in which any redial would show in the MakeCall count and in line.sent.
        scheduler.advance(600000);
        EXPECT_EQ(line.count("MakeCall"), 1);
        EXPECT_EQ(line.sent, c.sent);
        EXPECT_EQ(Outcomes(), std::vector<std::string>{"Unconfirmed - Message May Have Been Delivered:silence"});
        EXPECT_TRUE(SendQueueNumbers().empty());
        EXPECT_EQ(view.statuses.back(),
                  "1 queued message may have been delivered: the SMSC did not confirm it - see the Outbox  ");
    }
}

TEST_F(CallEngineTest, EachCallMayCarryTheCentresFullNumberOfMessages) {
    // providers[0] is Cellnet UK. Its limit is raised to 3, so the second call may carry three
    // blocks.
    providers[0].maxMessages = "3";
    // Answers every block until the engine logs off; gives the blocks sent.
    auto call = [&] {
        Send();
        Connect();
        Receive("ID=");
        Receive(centre::kLogonOk);
        int blocks = 0;
        // Loops while the engine awaits the ACK byte. A block answered with ACK is followed by the
        // next block after the 2000 ms pause, or by the logoff.
        while (engine->ExpectedPrompt() == "\x06") {
            ++blocks;
            Receive(centre::kAck);
            scheduler.advance(2000);
        }
        Receive(centre::kBye);
        // Idle ends the call, so the next Send starts a new one.
        engine->OnCallStateChange(CallState::Idle);
        return blocks;
    };
    Queue("Cellnet UK", "a");
    Queue("Cellnet UK", "b");
    // Two messages are queued, so two blocks go out, though three are allowed.
    EXPECT_EQ(call(), 2);
    Queue("Cellnet UK", "c");
    Queue("Cellnet UK", "d");
    Queue("Cellnet UK", "e");
    EXPECT_EQ(call(), 3);
    EXPECT_EQ(Outcomes().size(), 5u);
}

TEST_F(CallEngineTest, OutcomeThatCannotBeWrittenIsLoggedAndShown) {
    std::vector<std::string> told;
    // Records each outcome report as "number status", with " (not written)" added when the file
    // could not be written.
    engine->onOutcome = [&](int32_t n, const std::string& status, bool written) {
        told.push_back(std::to_string(n) + " " + status + (written ? "" : " (not written)"));
    };
    Queue("Cellnet UK", "hello");
    Send();
    Connect();
    Receive("ID=");
    Receive(centre::kLogonOk);
    // Removing the Outbox after the logon makes the outcome write for the next ACK fail.
    std::filesystem::remove_all(paths.Outbox());
    Receive(centre::kAck);
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_NE(view.failures[0].find("Message #1"), std::string::npos);
    EXPECT_NE(view.failures[0].find("Message Sent Successfully"), std::string::npos);
    EXPECT_NE(line.log.find("Outcome not written: Message #1"), std::string::npos);
    EXPECT_EQ(line.log.find("s3cretPw"), std::string::npos);
    EXPECT_EQ(view.failures[0].find("s3cretPw"), std::string::npos);
    EXPECT_EQ(told, std::vector<std::string>{"1 Message Sent Successfully (not written)"});
    // The message still leaves the send queue although its outcome file was not written.
    EXPECT_TRUE(SendQueueNumbers().empty());
}

}  // namespace
