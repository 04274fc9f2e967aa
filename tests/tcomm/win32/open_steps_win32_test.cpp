// The driver calls of an opening on Win32, seen through the component's table of them: DTR
// and RTS drop before any other setting, and a step that the driver refuses fails the
// opening, as on Linux.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "peer_client.h"
#include "platform/exceptions.h"
#include "platform/tcomm.h"
#include "platform/win32/comm_calls.h"
#include "support/queue_dispatcher.h"

namespace {

using platform::CommCalls;
using platform::TComm;

// Opens a port through a table of driver calls whose six functions log their name and then either
// fail once with a chosen error or go on to the real Win32 call. The fixture installs that table
// and empties the log before each test, and puts a default table back afterwards. A test arms the
// refusal, calls StartComm, and judges the opening by the log, the exception text and a byte that
// arrives at the far end.
struct Recorder {
    std::vector<std::string> calls;
    std::string refuse;  // the next call of this name fails with `error`
    DWORD error = 0;

    // Records the call; true when it is to be refused.
    bool Enter(const std::string& name) {
        calls.push_back(name);
        if (name != refuse) {
            return false;
        }
        // One shot: a later opening in the same test gets past this step, and an empty `refuse`
        // shows that the step was reached.
        refuse.clear();
        SetLastError(error);
        return true;
    }
};

// The table holds plain function pointers, which carry no context, so the wrappers reach the log
// through this one static object.
Recorder& Record() {
    static Recorder recorder;
    return recorder;
}

std::string EscapeName(DWORD function) {
    switch (function) {
        case CLRDTR:
            return "CLRDTR";
        case CLRRTS:
            return "CLRRTS";
        case SETDTR:
            return "SETDTR";
        case SETRTS:
            return "SETRTS";
        default:
            return "escape " + std::to_string(function);
    }
}

// When Enter refuses, `&&` stops before the driver is touched and FALSE goes back with the armed
// error; otherwise the driver's own result does. The other wrappers work alike.
BOOL WINAPI Escape(HANDLE port, DWORD function) {
    return !Record().Enter(EscapeName(function)) && EscapeCommFunction(port, function);
}
BOOL WINAPI SetUpQueues(HANDLE port, DWORD in, DWORD out) {
    return !Record().Enter("SetupComm") && SetupComm(port, in, out);
}
BOOL WINAPI Purge(HANDLE port, DWORD what) {
    return !Record().Enter("PurgeComm") && PurgeComm(port, what);
}
BOOL WINAPI GetState(HANDLE port, LPDCB dcb) {
    return !Record().Enter("GetCommState") && GetCommState(port, dcb);
}
BOOL WINAPI SetState(HANDLE port, LPDCB dcb) {
    // Checked here because a DCB can raise the lines as it is applied, which would leave no SETDTR
    // or SETRTS in the log.
    EXPECT_EQ(dcb->fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(dcb->fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    return !Record().Enter("SetCommState") && SetCommState(port, dcb);
}
BOOL WINAPI SetTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts) {
    return !Record().Enter("SetCommTimeouts") && SetCommTimeouts(port, timeouts);
}

CommCalls Recording() {
    // Members not assigned below keep the defaults of CommCalls.
    CommCalls calls;
    calls.escape = Escape;
    calls.setupComm = SetUpQueues;
    calls.purge = Purge;
    calls.getState = GetState;
    calls.setState = SetState;
    calls.setTimeouts = SetTimeouts;
    return calls;
}

QueueDispatcher& Ui() {
    static QueueDispatcher ui;
    return ui;
}

class OpenStepsWin32 : public ::testing::Test {
protected:
    OpenStepsWin32() {
        comm_.CommName = peer_.Port();
        platform::ActiveCommCalls() = Recording();
        Record() = {};
    }
    // This body runs before the members are destroyed, so comm_ is destroyed with the default
    // table already back.
    ~OpenStepsWin32() override { platform::ActiveCommCalls() = CommCalls{}; }

    // Declared before comm_, so the far end outlives the port opened on it.
    PeerClient peer_;
    TComm comm_{Ui()};
};

TEST_F(OpenStepsWin32, EveryOpeningClearsDtrAndRtsBeforeAnyOtherSetting) {
    // The second pass shows that a reopening drops the lines again and does not rely on the first.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        Record() = {};
        comm_.StartComm();
        ASSERT_TRUE(comm_.IsOpen());
        const std::vector<std::string>& calls = Record().calls;
        // The two clears and at least one setting after them; it also guards the indexing below.
        ASSERT_GE(calls.size(), 3u) << ::testing::PrintToString(calls);
        EXPECT_EQ(calls[0], "CLRDTR") << ::testing::PrintToString(calls);
        EXPECT_EQ(calls[1], "CLRRTS") << ::testing::PrintToString(calls);
        for (const std::string& c : calls) {
            EXPECT_NE(c, "SETDTR");
            EXPECT_NE(c, "SETRTS");
        }
        comm_.StopComm();
    }
}

struct RefusedStep {
    const char* name;
    std::string call;
    DWORD error;
    std::string text;  // empty: the opening succeeds
};

void PrintTo(const RefusedStep& c, std::ostream* os) {
    *os << c.name;
}

class OpenStepRefusedWin32 : public OpenStepsWin32,
                             public ::testing::WithParamInterface<RefusedStep> {};

TEST_P(OpenStepRefusedWin32, FailsTheOpeningUnlessTheDriverHasNoModemLines) {
    const RefusedStep& c = GetParam();
    Record().refuse = c.call;
    Record().error = c.error;
    // Stays empty when StartComm does not throw, so one comparison covers refusals and successes.
    std::string raised;
    try {
        comm_.StartComm();
    } catch (const platform::ECommsError& e) {
        raised = e.what();
    }
    EXPECT_EQ(raised, c.text);
    EXPECT_EQ(comm_.IsOpen(), c.text.empty());
    // Without this, NoModemLines would also pass if the opening never tried CLRDTR.
    EXPECT_TRUE(Record().refuse.empty()) << c.call << " was never called";
    comm_.StopComm();

    // The device was given back: the next opening gets it.
    ASSERT_NO_THROW(comm_.StartComm());
    const uint8_t byte = 0x5a;
    ASSERT_TRUE(comm_.WriteCommData(&byte, 1));
    EXPECT_EQ(peer_.Receive(1), Bytes{byte});
}

// CLRDTR appears twice because the error decides: ERROR_INVALID_PARAMETER there is tolerated,
// ERROR_GEN_FAILURE is not. The same ERROR_INVALID_PARAMETER from SetCommState or SetCommTimeouts
// still fails the opening.
INSTANTIATE_TEST_SUITE_P(
    Driver, OpenStepRefusedWin32,
    ::testing::Values(
        RefusedStep{"ClearDtr", "CLRDTR", ERROR_GEN_FAILURE, "Error opening serial port"},
        RefusedStep{"ClearRts", "CLRRTS", ERROR_GEN_FAILURE, "Error opening serial port"},
        RefusedStep{"NoModemLines", "CLRDTR", ERROR_INVALID_PARAMETER, ""},
        RefusedStep{"Queues", "SetupComm", ERROR_GEN_FAILURE, "Cannot setup comm buffer"},
        RefusedStep{"Purge", "PurgeComm", ERROR_GEN_FAILURE, "Error opening serial port"},
        RefusedStep{"ReadSettings", "GetCommState", ERROR_GEN_FAILURE, "Error opening serial port"},
        RefusedStep{"LineSettings", "SetCommState", ERROR_INVALID_PARAMETER,
                    "Error opening serial port"},
        RefusedStep{"Timeouts", "SetCommTimeouts", ERROR_INVALID_PARAMETER,
                    "Error opening serial port"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
