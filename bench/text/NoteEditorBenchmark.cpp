// The note editor next to a plain QTextEdit holding the same text, in the same run: opening a
// note and typing one character at its end and in its middle, for notes of 100 KB and 1 MB,
// each without and with 800 check boxes and colour codes. Each figure is the note editor's
// median time over the QTextEdit's (`ratio`); both medians are reported beside it. Opening is
// setting the text with the caret at its end (as the note pane does) and one pass of the event
// loop: a long note shows its first and last paragraphs highlighted then, the rest follows in
// slices while the event loop runs.
//
// A key at the end of a long text costs both editors what Qt's document layout moves after the
// edit: every paragraph from its last checkpoint (one each 2,000 pixels or so) to the end, from
// a few to a hundred depending on where the checkpoints fall, which differs between the two
// editors with their different line heights. `TypeAtEndOfLengths` pools keys at the end of notes
// of four lengths a few paragraphs apart, so that its ratio is not that of one placement.
#include "app/editor/notes/NoteTextController.h"
#include "app/editor/notes/NoteTextView.h"

#include <QApplication>
#include <QTest>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Paragraphs, lists, emphasis, code and links as a note holds them; with `boxes`, 800 lines
// "- [ ] task" (each with a colour code) spread evenly through the note.
QString noteText(qsizetype size, bool boxes)
{
    const QString paragraph = QStringLiteral(
        "Some **bold words**, *italic ones*, `inline code` and https://example.com/page in a paragraph "
        "that runs on for a while so that it wraps in the view.\n\n- an item\n- another item\n\n");
    const int boxCount = boxes ? 800 : 0;
    const qsizetype boxLine = QStringLiteral("- [ ] task 0000 #3a7bd5\n").size();
    const qsizetype paragraphs = qMax<qsizetype>(1, (size - boxCount * boxLine) / paragraph.size());
    QString note;
    note.reserve(size + paragraph.size());
    int written = 0;
    for (qsizetype i = 0; i < paragraphs; ++i) {
        if (i % 8 == 0)
            note += QStringLiteral("# Section %1\n\n").arg(i / 8);
        note += paragraph;
        // Boxes in even steps through the note.
        while (written < boxCount && written * paragraphs < (i + 1) * boxCount) {
            note += QStringLiteral("- [ ] task %1 #%2\n").arg(written, 4, 10, QLatin1Char('0')).arg(
                QString::number(0x3a7bd5 + written * 97, 16).right(6));
            ++written;
        }
    }
    return note;
}

double timed(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The editor as the workspace's note pane sets it up.
struct NoteEditor
{
    static constexpr const char *name = "note";
    NoteTextView view;
    NoteTextController controller;
    NoteEditor()
    {
        view.resize(900, 700);
        view.show();
        controller.setTextView(&view);
    }
    void open(const QString &text) { controller.resetText(text); }
    QTextEdit &edit() { return view; }
    bool pending() const { return view.hasPendingSlices(); }
    // A long note is highlighted, turned into attachments and laid out in slices after it
    // opened; keystrokes are timed after that.
    void settle()
    {
        while (view.hasPendingSlices())
            QCoreApplication::processEvents();
    }
};

struct PlainEditor
{
    static constexpr const char *name = "qtextedit";
    QTextEdit view;
    PlainEditor()
    {
        view.resize(900, 700);
        view.show();
    }
    // As the note pane opens a note: the caret waits at its end.
    void open(const QString &text)
    {
        view.setPlainText(text);
        view.moveCursor(QTextCursor::End);
    }
    QTextEdit &edit() { return view; }
    bool pending() const { return false; }
    void settle() { QCoreApplication::processEvents(); }
};

template<typename Editor>
double openOnce(const QString &text)
{
    Editor editor;
    QCoreApplication::processEvents();
    const double time = timed([&] {
        editor.open(text);
        QCoreApplication::processEvents();
    });
    return time;
}

void report(benchmark::State &state, const std::vector<double> &ours, const std::vector<double> &floor, const QString &note)
{
    const double oursMedian = median(ours);
    const double floorMedian = median(floor);
    state.counters["note_ms"] = oursMedian;
    state.counters["qtextedit_ms"] = floorMedian;
    state.counters["ratio"] = floorMedian > 0 ? oursMedian / floorMedian : 0;
    state.counters["note_kb"] = double(note.size()) / 1024;
}

void OpenNote(benchmark::State &state, qsizetype size, bool boxes)
{
    const QString note = noteText(size, boxes);
    std::vector<double> ours;
    std::vector<double> floor;
    for (auto _ : state) {
        floor.push_back(openOnce<PlainEditor>(note));
        ours.push_back(openOnce<NoteEditor>(note));
    }
    report(state, ours, floor, note);
}

template<typename Editor>
std::vector<double> typeInto(const QString &note, bool atEnd, int keys)
{
    Editor editor;
    editor.open(note);
    editor.settle();
    QTextEdit &edit = editor.edit();
    edit.setFocus();
    QTextCursor cursor(edit.document());
    if (atEnd) {
        cursor.movePosition(QTextCursor::End);
    } else {
        // The end of a paragraph line near the middle of the note.
        cursor.setPosition(edit.document()->characterCount() / 2);
        cursor.movePosition(QTextCursor::EndOfBlock);
    }
    edit.setTextCursor(cursor);
    edit.ensureCursorVisible();
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        times.push_back(timed([&] {
            QTest::keyClick(&edit, i % 6 == 5 ? Qt::Key_Space : Qt::Key_X);
            QCoreApplication::processEvents();
        }));
    }
    return times;
}

void TypeInNote(benchmark::State &state, qsizetype size, bool boxes, bool atEnd)
{
    const QString note = noteText(size, boxes);
    std::vector<double> ours;
    std::vector<double> floor;
    for (auto _ : state) {
        const std::vector<double> plain = typeInto<PlainEditor>(note, atEnd, 40);
        floor.insert(floor.end(), plain.begin(), plain.end());
        const std::vector<double> mine = typeInto<NoteEditor>(note, atEnd, 40);
        ours.insert(ours.end(), mine.begin(), mine.end());
    }
    report(state, ours, floor, note);
}

void TypeAtEndOfLengths(benchmark::State &state, qsizetype size, bool boxes)
{
    std::vector<double> ours;
    std::vector<double> floor;
    QString note;
    for (auto _ : state) {
        for (int step = 0; step < 4; ++step) {
            note = noteText(size + step * 1500, boxes);
            const std::vector<double> plain = typeInto<PlainEditor>(note, true, 40);
            floor.insert(floor.end(), plain.begin(), plain.end());
            const std::vector<double> mine = typeInto<NoteEditor>(note, true, 40);
            ours.insert(ours.end(), mine.begin(), mine.end());
        }
    }
    report(state, ours, floor, note);
}

// The longest time the main thread went without turning to its event loop while a long note
// opens and settles: a precise 1 ms heartbeat notes each gap between its ticks. `open_ms` is the
// setting of the text itself (the first stall), `stall_ms` the longest gap after it and
// `total_ms` the time until the editor's slices are done (the text in, highlighted and laid out),
// `work_ms` the longest gap counted in the main thread's processor time (one slice's own work),
// both for the note editor and for a QTextEdit given the same text (whose own layout runs in steps
// too); `open_work_ms` is the processor time of the setting itself. Notes of 100 KB to 5 MB: a
// frame's aim holds whatever the length.
// `colours` makes a note of 3.2 MB where most lines are colour codes (200,000 of them).
QString colourNote(qsizetype size)
{
    QString note;
    note.reserve(size + 64);
    for (int i = 0; note.size() < size; ++i) {
        if (i % 40 == 0)
            note += QStringLiteral("## Palette %1\n\n").arg(i / 40);
        note += QStringLiteral("#%1 #%2\n")
                    .arg(QString::number(0x100000 + (i * 7919) % 0xefffff, 16), QString::number(0x200000 + i % 0xdfffff, 16));
    }
    return note;
}

struct Stalls
{
    double open = 0;
    double longest = 0;
    // Until the editor's slices are done: the text in, highlighted and laid out.
    double total = 0;
    // The longest stretch of the main thread's own processor time between two ticks: the work
    // of one slice, without the time other programs of a busy machine took the processor.
    double longestWork = 0;
    // The main thread's processor time for the setting of the text itself: a slice too.
    double openWork = 0;
};

double threadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template<typename Editor>
Stalls stallsWhileOpening(const QString &text)
{
    Editor editor;
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    Stalls stalls;
    qint64 lastTick = -1;
    double lastWork = -1;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    // With QUILLARY_BENCH_SLICES_MS set, each slice of at least that much processor time is
    // written out with where it began and ended on the monotonic clock, to be matched against
    // a profiler's samples of the same run (perf record -k mono).
    const double reportSlices = qEnvironmentVariableIsSet("QUILLARY_BENCH_SLICES_MS")
        ? qEnvironmentVariable("QUILLARY_BENCH_SLICES_MS").toDouble()
        : -1;
    qint64 lastMonotonic = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double work = threadMilliseconds();
        const qint64 monotonic = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
        if (lastTick >= 0) {
            stalls.longest = qMax(stalls.longest, double(now - lastTick) / 1e6);
            stalls.longestWork = qMax(stalls.longestWork, work - lastWork);
            if (reportSlices >= 0 && work - lastWork >= reportSlices)
                fprintf(stderr, "slice %s %.3f ms from %lld to %lld\n", Editor::name, work - lastWork,
                    static_cast<long long>(lastMonotonic), static_cast<long long>(monotonic));
        }
        lastMonotonic = monotonic;
        lastTick = now;
        lastWork = work;
    });
    clock.start();
    const double openStart = threadMilliseconds();
    editor.open(text);
    stalls.openWork = threadMilliseconds() - openStart;
    stalls.open = double(clock.nsecsElapsed()) / 1e6;
    heartbeat.start();
    // Until the editor's own slices are done, and then as long again (at least a second) for
    // Qt's layout steps, which run on their own timer.
    QElapsedTimer settling;
    settling.start();
    while (editor.pending() && settling.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    stalls.total = double(clock.nsecsElapsed()) / 1e6;
    const qint64 extra = qMax<qint64>(1000, settling.elapsed());
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < extra)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return stalls;
}

void OpenLongNote(benchmark::State &state, qsizetype size, bool colours)
{
    const QString note = colours ? colourNote(size) : noteText(size, false);
    std::vector<double> oursOpen, oursStall, oursTotal, oursWork, oursOpenWork, floorOpen, floorStall, floorTotal,
        floorWork, floorOpenWork;
    for (auto _ : state) {
        const Stalls plain = stallsWhileOpening<PlainEditor>(note);
        floorOpen.push_back(plain.open);
        floorStall.push_back(plain.longest);
        floorTotal.push_back(plain.total);
        floorWork.push_back(plain.longestWork);
        floorOpenWork.push_back(plain.openWork);
        const Stalls mine = stallsWhileOpening<NoteEditor>(note);
        oursOpen.push_back(mine.open);
        oursStall.push_back(mine.longest);
        oursTotal.push_back(mine.total);
        oursWork.push_back(mine.longestWork);
        oursOpenWork.push_back(mine.openWork);
    }
    state.counters["note_open_ms"] = median(oursOpen);
    state.counters["note_stall_ms"] = median(oursStall);
    state.counters["note_total_ms"] = median(oursTotal);
    state.counters["note_work_ms"] = median(oursWork);
    state.counters["note_open_work_ms"] = median(oursOpenWork);
    state.counters["qtextedit_open_ms"] = median(floorOpen);
    state.counters["qtextedit_stall_ms"] = median(floorStall);
    state.counters["qtextedit_total_ms"] = median(floorTotal);
    state.counters["qtextedit_work_ms"] = median(floorWork);
    state.counters["qtextedit_open_work_ms"] = median(floorOpenWork);
    state.counters["note_kb"] = double(note.size()) / 1024;
}

constexpr qsizetype kb100 = 100 * 1024;
constexpr qsizetype mb1 = 1024 * 1024;

BENCHMARK_CAPTURE(OpenNote, 100KB, kb100, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OpenNote, 100KB_boxes, kb100, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OpenNote, 1MB, mb1, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OpenNote, 1MB_boxes, mb1, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(TypeInNote, 100KB_end, kb100, false, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeInNote, 100KB_middle, kb100, false, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeInNote, 100KB_boxes_end, kb100, true, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeInNote, 100KB_boxes_middle, kb100, true, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeInNote, 1MB_end, mb1, false, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeInNote, 1MB_middle, mb1, false, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeInNote, 1MB_boxes_end, mb1, true, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeInNote, 1MB_boxes_middle, mb1, true, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeAtEndOfLengths, 100KB, kb100, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeAtEndOfLengths, 1MB, mb1, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OpenLongNote, 100KB, kb100, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OpenLongNote, 300KB, 3 * kb100, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OpenLongNote, 1MB, mb1, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OpenLongNote, 200KB_colours, 2 * kb100, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OpenLongNote, 5MB, 5 * mb1, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OpenLongNote, 3MB_colours, 3355443, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeAtEndOfLengths, 5MB, 5 * mb1, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TypeAtEndOfLengths, 1MB_boxes, mb1, true)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
