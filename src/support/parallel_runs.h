#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

// Long passes over a result (sorting a column, measuring its texts, writing it out) cut their
// items into runs that go side by side on threads of their own.
namespace tsn {

// How many runs to cut work into that would fill `wanted` runs of a worthwhile size: at least
// one, and no more than the machine's cores or eight (beyond that the memory bus, not the cores,
// sets the pace).
std::size_t runsFor(std::size_t wanted);

// Where run `run` of `runs` begins among `count` items; runBound(count, runs, runs) is count.
constexpr std::size_t runBound(std::size_t count, std::size_t run, std::size_t runs)
{
    return count * run / runs;
}

// Runs work(0) .. work(runs - 1) at once, each on a thread of its own, and returns when all have
// ended; then the first failure (by run) passes on. (Giving one run to the calling thread made a
// sort of a million texts a tenth slower.)
template <typename Work> void inParallel(std::size_t runs, const Work& work)
{
    std::vector<std::exception_ptr> failures(runs);
    const auto guarded = [&](std::size_t run) {
        try {
            work(run);
        } catch (...) {
            failures[run] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(runs);
        for (std::size_t run = 0; run < runs; ++run)
            threads.emplace_back(guarded, run);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace tsn
