/*
 * Keeps the start times of named timers in one process-wide table and logs the elapsed time when a
 * timer is finished. The table and the warning level share one mutex, which every access takes, so
 * timers may be started on one thread and finished on another.
 */
#include "framework/foundation/TimeMeasure.h"

#include "framework/foundation/Logging.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

struct Timers
{
    QMutex mutex;
    QHash<QString, Clock::time_point> starts;
    std::optional<int> warningLevel;
};

Timers &timers()
{
    // Created at the first use; the language makes this initialisation thread-safe.
    static Timers instance;
    return instance;
}
} // namespace

void TimeMeasure::registerTimer(const QString &id)
{
    Timers &t = timers();
    QMutexLocker lock(&t.mutex);
    t.starts.insert(id, Clock::now());
}

void TimeMeasure::finish(const QString &id)
{
    Timers &t = timers();
    QString text;
    {
        // The lock covers only the lookup and the text; logging comes after it, so a message
        // handler never runs while the mutex is held.
        QMutexLocker lock(&t.mutex);
        const auto it = t.starts.constFind(id);
        if (it == t.starts.constEnd()) {
            text = QStringLiteral("Timer not found: \"%1\"").arg(id);
        } else {
            // A monotonic clock: a change of the wall clock must not distort the figure.
            const double seconds = std::chrono::duration<double>(Clock::now() - *it).count();
            t.starts.erase(it);
            text = line(id, seconds, t.warningLevel);
        }
    }
    qCInfo(lcFoundation).noquote() << text;
}

void TimeMeasure::finishAll()
{
    QStringList ids;
    {
        Timers &t = timers();
        QMutexLocker lock(&t.mutex);
        // The names are copied and the lock released first, because finish takes the same
        // non-recursive mutex and erases from the table.
        ids = t.starts.keys();
    }
    for (const QString &id : std::as_const(ids))
        finish(id);
}

std::optional<int> TimeMeasure::warningLevel()
{
    Timers &t = timers();
    QMutexLocker lock(&t.mutex);
    return t.warningLevel;
}

void TimeMeasure::setWarningLevel(std::optional<int> level)
{
    Timers &t = timers();
    QMutexLocker lock(&t.mutex);
    t.warningLevel = level;
}

QString TimeMeasure::line(const QString &id, double seconds, std::optional<int> level)
{
    // With level 10, 0.25 s gives 2.5 and is marked, 0.05 s gives 0.5 and is not.
    const bool marked = level && seconds * double(*level) >= 1.0;
    const QString opening = marked ? QStringLiteral("\u203C\uFE0F Time of \"") : QStringLiteral("Time of \"");
    return opening + id + QStringLiteral("\" is: ") + QString::number(seconds, 'g', QLocale::FloatingPointShortest)
        + QLatin1Char('s');
}
