#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace KivUtilities {

// Polls a value at a fixed interval on the main thread and reports it: the first time one
// interval after the start, later only when it differs from the last report. Stopping
// ends every loop at once; so does destroying the observer. Starting again while running
// adds a loop with its own memory of the last report. Main thread.
template<typename Value>
class IntervalObjectObserver
{
public:
    using Read = std::function<Value()>;
    using OnChange = std::function<void(const Value &, IntervalObjectObserver &)>;

    IntervalObjectObserver(Read read, std::chrono::milliseconds interval, OnChange onChange)
        : m_read(std::move(read))
        , m_onChange(std::move(onChange))
    {
        start(interval);
    }
    IntervalObjectObserver(const IntervalObjectObserver &) = delete;
    IntervalObjectObserver &operator=(const IntervalObjectObserver &) = delete;

    bool isRunning() const { return m_isRunning; }

    void start(std::chrono::milliseconds interval)
    {
        m_isRunning = true;
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(interval);
        auto lastReported = std::make_shared<std::optional<Value>>();
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, lastReported] {
            const Value current = m_read();
            if (*lastReported && **lastReported == current)
                return;
            *lastReported = current;
            if (m_onChange)
                m_onChange(current, *this);
        });
        timer->start();
        m_loops.push_back(std::move(timer));
    }

    void stop()
    {
        m_isRunning = false;
        for (const auto &timer : m_loops)
            timer->stop();
    }

private:
    Read m_read;
    OnChange m_onChange;
    bool m_isRunning = false;
    std::vector<std::unique_ptr<QTimer>> m_loops;
};

} // namespace KivUtilities
