// Which transcript lines are a reply's, told once by the core: those wait for the reply's request,
// the others are shown at once.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "form/form1_core.h"
#include "support/fake_controls.h"
#include "support/queue_dispatcher.h"
#include "support/reply_builder.h"
#include "support/scripted_dialogs.h"

namespace {

// Every transcript call, in order: how it came, and the line.
class TranscriptCalls : public FakeControls {
public:
    // Hands the line on to the base after recording it, so controls.memo still gathers the text
    // that the test's last check reads.
    void Memo1Add(std::string_view line) override {
        calls.emplace_back("shown at once", std::string(line));
        FakeControls::Memo1Add(line);
    }
    // Also ends in the base's Memo1Add, so both kinds of line join one memo. The qualified name
    // bypasses virtual dispatch: a plain Memo1Add(line) would land in the override above and
    // record the same line a second time, as shown at once.
    void Memo1AddReplyLine(std::string_view line) override {
        calls.emplace_back("a reply's", std::string(line));
        FakeControls::Memo1Add(line);
    }
    void Memo1ReplyHandled() override { calls.emplace_back("request out", ""); }

    std::vector<std::pair<std::string, std::string>> calls;
};

TEST(ReplyLines, AReplysLinesWaitForItsRequestAndOthersAreShownAtOnce) {
    TranscriptCalls controls;
    ScriptedDialogs dialogs;
    QueueDispatcher ui;
    form::TForm1Core core(controls, dialogs, ui);
    const auto receive = [&](const Bytes& chunk) {
        core.Comm1.OnReceiveData(&core.Comm1, chunk.data(), static_cast<uint16_t>(chunk.size()));
    };
    core.Memo1Add("outside");
    core.Click(form::TButton::BitBtn4);
    receive(ShortReply(0x5A, 0, 10));
    receive(DataReply(0x5A, 0, 9, "one|two"));
    core.Memo1Add("after");

    std::vector<std::string> how;
    for (const auto& [kind, line] : controls.calls) {
        how.push_back(kind);
    }
    // The short reply gives the Start line and then its request; the data reply gives its text and
    // then its own. The order is the point: each request comes after the line that waits for it,
    // and the lines from outside a reply bring none.
    const std::vector<std::string> expected = {
        "shown at once", "a reply's",  // "Start... " and the date
        "request out",   "a reply's", "request out", "shown at once"};
    EXPECT_EQ(how, expected);
    // Stops the test on a wrong count, since the checks below index into calls.
    ASSERT_EQ(controls.calls.size(), expected.size());
    EXPECT_EQ(controls.calls[0].second, "outside");
    EXPECT_EQ(controls.calls[1].second.rfind("Start... ", 0), 0u) << controls.calls[1].second;
    EXPECT_EQ(controls.calls[3].second, "one\r\ntwo");
    EXPECT_EQ(controls.memo.rfind("outside\r\nStart... ", 0), 0u) << "every line is kept";
}

}  // namespace
