#pragma once

// Shows the hourglass for the whole application while it lives. Every exit path restores the
// pointer, including exceptions; restoreAll() is for the error report, which must appear with the
// normal pointer whatever the failing operation had set.
namespace tsn {

class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // Ends this guard's busy pointer early; the destructor then does nothing.
    void release();

    static void restoreAll();
    static bool isBusy();

private:
    bool active_ = true;
};

} // namespace tsn
