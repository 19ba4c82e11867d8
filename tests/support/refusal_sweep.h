#pragma once
// Every call an action makes of the platform interface, refused in turn on the
// in-memory desktop: the action runs once as it is, to count its calls, then once more
// for each operation it called and each of its first calls of it, with that one call
// refused. The check after each run says what the user must then see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fake/fake_refusals.h"

namespace refusal_sweep {

struct Refused {
    fake::Call call;
    std::int32_t nth = 1;
    bool happened = false;  // the action made that call: it was refused
    std::string Name() const { return std::string(fake::CallName(call)) + " #" + std::to_string(nth); }
};

// One call to refuse: the nth of the operation from now on.
struct Refusal {
    fake::Call call;
    std::int32_t nth = 1;
};
inline void RefuseAll(const std::vector<Refusal>& refusals) {
    for (const Refusal& r : refusals) fake::RefuseCall(r.call, r.nth);
}
// Every call that was to be refused was made, and refused.
inline void ExpectAllRefused(const std::vector<Refusal>& refusals) {
    for (const Refusal& r : refusals) {
        std::int32_t asked = 0;
        for (const Refusal& same : refusals) asked += same.call == r.call ? 1 : 0;
        EXPECT_EQ(fake::RefusedCount(r.call), asked) << fake::CallName(r.call);
    }
}

// The operations that give something back or end something: a refused one leaves the
// thing it should have ended in place (and may be reported), which is all it can do.
inline bool IsRelease(fake::Call call) {
    using fake::Call;
    switch (call) {
    case Call::DestroyWindowOf:
    case Call::StopWatchingWindowEvents:
    case Call::StopTimer:
    case Call::DestroyIconImage:
    case Call::DestroyMenuOf:
    case Call::DeleteRegion:
    case Call::ReleaseWindowSurface:
    case Call::DeleteSurface:
    case Call::DeleteBitmap:
    case Call::ReleaseNamedMutex:
    case Call::CloseMutex:
    case Call::EndFileSearch:
    case Call::CloseFile:
    case Call::CloseResourceModule:
    case Call::CloseRegistryKey:
        return true;
    default:
        return false;
    }
}

// arrange sets the scene afresh (it may reset the fakes), act is what is under test,
// check looks at the result. Each operation's first maxNth calls are refused in turn.
// Returns how many runs had their call refused.
inline std::int32_t Sweep(const std::function<void()>& arrange, const std::function<void()>& act,
                          const std::function<void(const Refused&)>& check,
                          std::int32_t maxNth = 3) {
    arrange();
    fake::ClearRefusals();
    act();
    std::vector<std::pair<fake::Call, std::int32_t>> counts;
    for (const fake::Call call : fake::AllCalls()) {
        if (fake::CallCount(call) > 0) counts.emplace_back(call, fake::CallCount(call));
    }
    std::int32_t refusedRuns = 0;
    for (const auto& [call, count] : counts) {
        for (std::int32_t nth = 1; nth <= std::min(count, maxNth); ++nth) {
            Refused refused{call, nth};
            SCOPED_TRACE("refused: " + refused.Name());
            arrange();
            fake::ClearRefusals();
            fake::RefuseCall(call, nth);
            act();
            refused.happened = fake::RefusedCount(call) > 0;
            fake::ClearRefusals();
            if (refused.happened) ++refusedRuns;
            check(refused);
            if (::testing::Test::HasFatalFailure()) return refusedRuns;
        }
    }
    return refusedRuns;
}

}  // namespace refusal_sweep
