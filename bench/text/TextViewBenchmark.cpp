// Opening a 100 KB markdown note in the markdown text view, and typing one character at its
// end and in its middle: the whole keystroke (the edit, re-highlighting, layout and painting).
#include "framework/text/MarkdownTextView.h"
#include "platform/FreedMemory.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Headings, paragraphs with emphasis, code and links, lists, quotes and code blocks, repeated
// until the note holds about `size` UTF-16 units.
QString markdownNote(qsizetype size)
{
    QString note;
    for (int section = 0; note.size() < size; ++section) {
        note += QStringLiteral("# Section %1\n\n").arg(section);
        note += QStringLiteral("Some **bold words**, *italic ones*, ~~struck~~, `inline code` and a "
                               "[link](https://example.com/%1) in a paragraph that runs on for a while so "
                               "that it wraps in the view, with ::marked:: text.\n\n")
                    .arg(section);
        note += QStringLiteral("- first item with **bold**\n- second item\n  - nested item\n1. one\n2. two\n\n");
        note += QStringLiteral("> A quote with *emphasis* in it.\n\n");
        note += QStringLiteral("```cpp\nint main()\n{\n    return %1;\n}\n```\n\n").arg(section);
        note += QStringLiteral("## Notes\n\nPlain text follows here, line after line, without markup.\n\n");
    }
    return note;
}

struct Keystrokes
{
    std::vector<double> milliseconds;
    void report(benchmark::State &state)
    {
        std::sort(milliseconds.begin(), milliseconds.end());
        state.counters["median_ms"] = milliseconds.empty() ? 0 : milliseconds[milliseconds.size() / 2];
    }
};

double timed(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void OpenNote(benchmark::State &state)
{
    const QString note = markdownNote(100 * 1024);
    MarkdownTextView view;
    view.setMarkupMode(MarkupMode::GrayOut);
    view.resize(900, 700);
    view.show();
    Keystrokes times;
    for (auto _ : state) {
        times.milliseconds.push_back(timed([&] {
            view.setText(note);
            QCoreApplication::processEvents();
        }));
    }
    times.report(state);
    state.counters["note_kb"] = double(note.size()) / 1024;
}
BENCHMARK(OpenNote)->Unit(benchmark::kMillisecond)->Iterations(10);

void TypeOneCharacter(benchmark::State &state, bool atEnd)
{
    const QString note = markdownNote(100 * 1024);
    MarkdownTextView view;
    view.setMarkupMode(MarkupMode::GrayOut);
    view.resize(900, 700);
    view.show();
    view.setFocus();
    view.setText(note);
    QTextCursor cursor(view.document());
    if (atEnd) {
        cursor.movePosition(QTextCursor::End);
    } else {
        // The end of a paragraph line near the middle of the note.
        cursor.setPosition(int(note.indexOf(QStringLiteral("in a paragraph"), note.size() / 2)));
    }
    view.setTextCursor(cursor);
    view.ensureCursorVisible();
    QCoreApplication::processEvents();
    Keystrokes times;
    for (auto _ : state) {
        times.milliseconds.push_back(timed([&] {
            QTest::keyClick(&view, Qt::Key_X);
            QCoreApplication::processEvents();
        }));
    }
    times.report(state);
}
BENCHMARK_CAPTURE(TypeOneCharacter, AtTheEnd, true)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(TypeOneCharacter, InTheMiddle, false)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    // As the program does: a long note's document tables grow without being copied in one go.
    platform::keepLargeBlocksMapped();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
