#pragma once
// Work whose memory depends on outside input (the sizes of a character pack's pictures):
// the system may not have it, and the standard library then throws. Such work runs
// through CompletesInMemory, which makes that the work's ordinary failure, so that no
// exception leaves it for a window procedure and the caller's failure path is taken.
#include <new>
#include <stdexcept>

// work() returns success; memory refused on the way counts as failure. Everything the
// work holds is owned by holders, so nothing is left over.
template <class Work>
bool CompletesInMemory(Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}
