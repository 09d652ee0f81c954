#pragma once

// How long the window's event loop is held: a 10 ms timer records the longest gap between its
// ticks, which is the longest the program could not answer a key or a click.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// The longest gap between two ticks of a 10 ms timer, from start() to stop().
class GapMeter {
public:
    GapMeter()
    {
        timer_.setInterval(10);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start();
    }
    double stopMs()
    {
        timer_.stop();
        return double(longest_) / 1e6;
    }
    qint64 ticks() const { return ticks_; }

private:
    void tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        ++ticks_;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    qint64 ticks_ = 0;
};

// Runs the event loop until done() holds and the meter has ticked twice more after it.
void runUntil(GapMeter& meter, const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    qint64 after = -1;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (after < 0 && done())
            after = meter.ticks();
        if (after >= 0 && meter.ticks() >= after + 2)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

} // namespace
