// Refused calls of the in-memory desktop: see fake_refusals.h.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/fake/fake_refusals.h"
#include "platform/process.h"

namespace fake {
namespace {

// Spells out the names of the call list in list order. AllCalls casts the indexes 0 to kCallKinds
// - 1 back to Call, so the values of Call must run from 0 in this same order, without gaps.
#define PERCHLING_FAKE_CALL_TEXT(name) #name,
constexpr const char* kCallNames[] = {PERCHLING_FAKE_CALLS(PERCHLING_FAKE_CALL_TEXT)};
#undef PERCHLING_FAKE_CALL_TEXT
constexpr std::size_t kCallKinds = sizeof kCallNames / sizeof kCallNames[0];

struct Refusal {
    Call call;
    std::int32_t firstCall;  // the count of the first call refused
    bool onward;             // and every call after it
    std::uint32_t error;
};

struct RefusalState {
    std::array<std::int32_t, kCallKinds> calls{};
    std::array<std::int32_t, kCallKinds> refused{};
    std::vector<Refusal> pending;
    std::int32_t depth = 0;  // operations of the fake running, inside one another
};

RefusalState& State() {
    static RefusalState state;
    return state;
}

std::size_t IndexOf(Call call) { return static_cast<std::size_t>(call); }

// Goes by position: calls from OpenRegistryKey on in the enumeration hand their error back as the
// result, so Operation leaves the last error code alone for them. A new call must be placed on the
// right side of it.
bool ReturnsItsError(Call call) { return call >= Call::OpenRegistryKey; }

void Add(Call call, std::int32_t nth, bool onward, std::uint32_t error) {
    RefusalState& state = State();
    // nth counts from now, not from the last clearing: after 3 counted calls, nth 2 gives 3 + 2 =
    // 5. Anything below 1 means the very next call.
    const std::int32_t first = state.calls[IndexOf(call)] + (nth < 1 ? 1 : nth);
    state.pending.push_back(Refusal{call, first, onward, error});
}

}  // namespace

const std::vector<Call>& AllCalls() {
    static const std::vector<Call> calls = [] {
        std::vector<Call> all;
        for (std::size_t i = 0; i < kCallKinds; ++i) all.push_back(static_cast<Call>(i));
        return all;
    }();
    return calls;
}

const char* CallName(Call call) {
    return IndexOf(call) < kCallKinds ? kCallNames[IndexOf(call)] : "?";
}

void RefuseCall(Call call, std::int32_t nth, std::uint32_t error) { Add(call, nth, false, error); }
void RefuseCallsFrom(Call call, std::int32_t nth, std::uint32_t error) { Add(call, nth, true, error); }

// The depth stays as it is, because a guard still running will take its own step off it later.
void ClearRefusals() {
    RefusalState& state = State();
    state.calls.fill(0);
    state.refused.fill(0);
    state.pending.clear();
}

std::int32_t CallCount(Call call) { return State().calls[IndexOf(call)]; }
std::int32_t RefusedCount(Call call) { return State().refused[IndexOf(call)]; }

namespace detail {

Operation::Operation(Call call) {
    RefusalState& state = State();
    // Only the outermost operation is counted or refused. The depth rises even on this early
    // return, which keeps the destructor in balance.
    if (state.depth++ > 0) return;
    const std::int32_t count = ++state.calls[IndexOf(call)];
    // The search runs through to the end, so when several refusals match, the error of the one
    // added last is used.
    for (const Refusal& refusal : state.pending) {
        if (refusal.call != call) continue;
        if (count == refusal.firstCall || (refusal.onward && count > refusal.firstCall)) {
            refused_ = true;
            error_ = refusal.error;
        }
    }
    if (!refused_) return;
    ++state.refused[IndexOf(call)];
    if (!ReturnsItsError(call)) platform::SetLastErrorCode(error_);
}

Operation::~Operation() { --State().depth; }

FakeCode::FakeCode() { ++State().depth; }
FakeCode::~FakeCode() { --State().depth; }

// Starts again at depth 0, so that calls made while this guard lives count as outermost ones. The
// saved depth comes back afterwards for the operation around it.
ProgramCode::ProgramCode() : savedDepth_(State().depth) { State().depth = 0; }
ProgramCode::~ProgramCode() { State().depth = savedDepth_; }

}  // namespace detail
}  // namespace fake
