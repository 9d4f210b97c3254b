// Shows a note with a list, check boxes, colour swatches and line numbers in the markdown text
// view, with the completion list open, and saves the window as <folder>/textview2-note.png.
#include "framework/text/Completion.h"
#include "framework/text/MarkdownTextView.h"
#include "tests/framework/text/EditingTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTextCursor>
#include <QThread>

namespace {

const char *const note = R"(# Launch checklist
[x] Order the new monitors
[ ] Call the printer service about the toner, and ask whether they can come on Friday morning before ten
  [ ] Nested task under it

- Accent colour #3478f6, warning colour #ff9500
- Background #f2f2f7 stays light
  - a nested bullet
1. first step
2. second step

> Remember: keep the list short.
)";

void settle()
{
    for (int i = 0; i < 25; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        qWarning("usage: textview_editing_screenshot <output folder>");
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    MarkdownTextView view;
    view.setWindowTitle(QStringLiteral("Note"));
    view.setBasicFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    view.setMarkupMode(MarkupMode::GrayOut);
    view.addTextAttachmentPattern(std::make_shared<EditingTestSupport::BoxPattern>());
    view.addTextAttachmentPattern(std::make_shared<EditingTestSupport::SwatchPattern>());
    view.setKeepIndention(true);
    view.setShowLineNumbers(true);
    view.setEnableCompletions(true);
    view.completionController().registerCompletion(std::make_shared<Completion>(QStringLiteral("- [ ] ")));
    view.completionController().registerCompletion(std::make_shared<Completion>(QStringLiteral("TODO")));
    view.setText(QString::fromUtf8(note));
    view.resize(720, 520);
    view.move(40, 40);
    view.show();
    view.activateWindow();
    view.setFocus();
    settle();
    view.moveCursor(QTextCursor::End);
    view.showOrHideCompletions();
    if (CompletionWindow *list = view.completionWindow())
        list->moveSelectionDown();
    settle();
    // The whole screen area around the window, so that the floating list is in the picture.
    const QRect area = view.frameGeometry().adjusted(-10, -10, 10, 180);
    const QPixmap shot = view.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return shot.save(folder.filePath(QStringLiteral("textview2-note.png"))) ? 0 : 1;
}
