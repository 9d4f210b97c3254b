// Shows a sample note in the markdown text view, once per markup mode, and saves each window
// as <folder>/textview-<mode>.png; an empty view with its placeholder goes to
// textview-placeholder.png.
#include "framework/text/MarkdownTextView.h"

#include <QApplication>
#include <QDir>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char *const sampleNote = R"(# Weekly plan
Some **bold words**, *italic ones*, ***both at once***, ~~struck through~~, `inline code` and ::marked:: text in one paragraph that runs long enough to wrap onto a second line in the view.

- a bullet item with **bold** text that is long enough to wrap, so that the second line lines up with the text
- a second item
  - a nested item
1. first numbered item
2. second numbered item

> A quote with *emphasis*, long enough to wrap onto a second line of the view so the indent shows.

```swift
let answer = 42 // **not bold** inside code
print(answer)
```
An escaped \**star** and an **unclosed marker stay as they are.)";

bool save(QWidget &window, const QString &path)
{
    window.show();
    window.raise();
    window.activateWindow();
    // Let the window map and paint before it is grabbed.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return window.grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        qWarning("usage: textview_screenshot <output folder>");
        return 2;
    }
    const QDir folder(arguments.at(1));
    const struct
    {
        MarkupMode mode;
        const char *name;
    } modes[] = {
        {MarkupMode::KeepMarkup, "keep"},
        {MarkupMode::GrayOut, "grayout"},
        {MarkupMode::Hide, "hide"},
    };
    bool saved = true;
    for (const auto &mode : modes) {
        MarkdownTextView view;
        view.setWindowTitle(QStringLiteral("Markdown text view"));
        view.setBasicFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        view.setMarkupMode(mode.mode);
        view.setText(QString::fromUtf8(sampleNote));
        view.resize(760, 620);
        view.moveCursor(QTextCursor::End);
        saved &= save(view, folder.filePath(QStringLiteral("textview-%1.png").arg(QLatin1String(mode.name))));
    }
    MarkdownTextView empty;
    empty.resize(760, 200);
    empty.setPlaceholderLabel(new KivPlaceholderLabel(QStringLiteral("Write a note here")));
    saved &= save(empty, folder.filePath(QStringLiteral("textview-placeholder.png")));
    return saved ? 0 : 1;
}
