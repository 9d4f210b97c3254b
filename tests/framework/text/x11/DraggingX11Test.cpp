#include "framework/text/KivTextView.h"
#include "framework/text/MimeDataReceiver.h"
#include "tests/framework/text/EditingTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace EditingTestSupport;

namespace {

// Drags the laid-out stretch [from, to) with the mouse and lets it go at `at` (laid-out).
void dragWithTheMouse(KivTextView &view, qsizetype from, qsizetype to, qsizetype at)
{
    QWidget *viewport = view.viewport();
    view.setTextCursor(cursorAt(view, to, from));
    const QPoint grip = view.cursorRect(cursorAt(view, from + 1)).center();
    const QPoint target = viewport->mapTo(view.window(), view.cursorRect(cursorAt(view, at)).center());
    QWindow *window = view.window()->windowHandle();
    bool released = false;
    // The drag runs its own loop until the button is let go over the target.
    QTimer::singleShot(0, &view, [&] {
        QTest::mouseMove(window, target);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, target);
        released = true;
    });
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(viewport, grip + QPoint(QApplication::startDragDistance() + 20, 0));
    QTRY_VERIFY(released);
}

// Text dragged from one place of the view to another is taken out and put back in one edit of
// the document: the attachment it carries goes with it as its text, the one it passes over stays
// itself, nothing stays behind (the note's receivers read only what comes from outside), and
// undo puts it back. One drag a process: the display's drag state does not take a second one of
// these synthetic ones.
TEST(DraggingX11Test, TextMovedWithinTheViewTakesItsAttachmentAndLeavesTheOthers)
{
    MimeDataReceiverController receivers({std::make_shared<TextMimeDataReceiver>()});
    EditingView view;
    view.setMimeDataReceiverController(&receivers);
    view.resize(600, 200);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString start = u"x #111111 y #222222 z #333333 w"_s;
    view.setText(start);
    const QString laidOut = view.layoutText();
    dragWithTheMouse(view, laidOut.indexOf(u" y"_s), laidOut.indexOf(u" z"_s), laidOut.indexOf(u" w"_s));
    const QString moved = u"x #111111 z #333333 y #222222 w"_s;
    EXPECT_EQ(view.text(), moved);
    const QString after = view.layoutText();
    QString readBack;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const TextAttachmentPointer attachment
            = after.at(i) == QChar::ObjectReplacementCharacter ? view.attachmentAt(i) : nullptr;
        readBack += attachment ? TextAttachments::sourceText(attachment).value_or(u"?"_s) : QString(after.at(i));
    }
    EXPECT_EQ(readBack, moved);
    EXPECT_EQ(after.count(QChar::ObjectReplacementCharacter), 3);
    view.undo();
    EXPECT_EQ(view.text(), start);
}

} // namespace
