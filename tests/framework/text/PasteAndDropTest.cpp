/*
 * Covers how text and links get into a text view by pasting and dropping, how they leave it again
 * as mime data, and how a selected attachment is previewed. A MimeDataReceiverController asks its
 * receivers in order and takes the first answer, and the text receiver can pass its string through
 * filters. The view uses that controller for the clipboard and for drops. Pastes and drops are
 * checked through the view's text, which spells attachments out.
 */
#include "framework/text/KivTextView.h"
#include "framework/text/MimeDataReceiver.h"
#include "tests/framework/text/EditingTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace EditingTestSupport;

namespace {

std::unique_ptr<QMimeData> mime(const QString &text, const QList<QUrl> &urls = {})
{
    auto data = std::make_unique<QMimeData>();
    // Each format is set only if given, so that a receiver finds exactly the types a test means to
    // offer. A null string means no text at all, which differs from an empty one.
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!text.isNull())
        data->setText(text);
    return data;
}

// A receiver that reads what it can but answers nothing, so that the next one answers.
class SilentReceiver : public TextMimeDataReceiver
{
public:
    std::optional<QString> stringFromData(const QMimeData &, const std::optional<TextViewContext> &) const override
    {
        return std::nullopt;
    }
};

TEST(MimeDataReceiversTest, ReceiversAnswerInOrder)
{
    StringFilterController filters(
        {std::make_shared<IndentionTrimmingStringFilter>(), std::make_shared<NewLinesTrimmingStringFilter>()});
    struct Case
    {
        const char *name;
        QList<std::shared_ptr<MimeDataReceiver>> receivers;
        std::shared_ptr<QMimeData> data;
        std::optional<QString> text;
        // What a drag over the view would be allowed to do: a copy if some receiver can read the
        // data, otherwise nothing.
        Qt::DropAction action;
    };
    // The space is there to show that addresses are inserted in encoded form, as %20.
    const QUrl page(u"https://example.org/a b?q=1"_s);
    // The first row offers both an address and a title, and the address wins only because its
    // receiver stands first. In the filtered row the common indent of four spaces goes, which
    // leaves "a" at the edge and "b" two spaces in, and the outer line breaks go as well. Without
    // a filter controller the text keeps both.
    const Case cases[] = {
        {"a link before its title",
            {std::make_shared<URLMimeDataReceiver>(), std::make_shared<TextMimeDataReceiver>()},
            mime(u"Title"_s, {page}), u"https://example.org/a%20b?q=1"_s, Qt::CopyAction},
        {"a file", {std::make_shared<URLMimeDataReceiver>(), std::make_shared<TextMimeDataReceiver>()},
            mime(QString(), {QUrl::fromLocalFile(u"/tmp/x y.txt"_s)}), u"file:///tmp/x%20y.txt"_s, Qt::CopyAction},
        {"plain text unchanged",
            {std::make_shared<URLMimeDataReceiver>(), std::make_shared<TextMimeDataReceiver>()},
            mime(u"\n  a\n"_s), u"\n  a\n"_s, Qt::CopyAction},
        {"filtered text", {std::make_shared<TextMimeDataReceiver>(&filters)}, mime(u"\n    a\n      b\n"_s),
            u"a\n  b"_s, Qt::CopyAction},
        {"no receivers", {}, mime(u"x"_s), std::nullopt, Qt::IgnoreAction},
        {"nothing readable", {std::make_shared<URLMimeDataReceiver>()}, mime(u"x"_s), std::nullopt,
            Qt::IgnoreAction},
        {"a silent receiver lets the next answer",
            {std::make_shared<SilentReceiver>(), std::make_shared<TextMimeDataReceiver>()}, mime(u"y"_s), u"y"_s,
            Qt::CopyAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MimeDataReceiverController controller(c.receivers);
        EXPECT_EQ(controller.text(*c.data, std::nullopt), c.text);
        EXPECT_EQ(controller.dragOperation(*c.data), c.action);
    }

    MimeDataReceiverController application(
        {std::make_shared<URLMimeDataReceiver>(), std::make_shared<TextMimeDataReceiver>()});
    // The types are listed in the order of the receivers, so the preferred one comes first.
    EXPECT_EQ(application.mimeTypes(), (QStringList {u"text/uri-list"_s, u"text/plain"_s}));
    // As attributed text a link is its title, linked to the address.
    const std::optional<AttributedString> link = application.attributedString(*mime(u"Title"_s, {page}), {});
    ASSERT_TRUE(link);
    EXPECT_EQ(link->string(), u"Title"_s);
    EXPECT_EQ(link->attributesAt(0).link(), u"https://example.org/a%20b?q=1"_s);
    // Position 4 is the last letter of "Title", so the link style is seen to reach the end of the
    // title.
    EXPECT_EQ(link->attributesAt(4).textStyle(), u"link"_s);
    // A filter controller that went away leaves the text unfiltered.
    auto gone = std::make_unique<StringFilterController>(
        QList<std::shared_ptr<StringFilter>> {std::make_shared<NewLinesTrimmingStringFilter>()});
    // The receiver gets a plain pointer and does not own the controller. It has to notice when the
    // controller is destroyed, which the reset below checks.
    TextMimeDataReceiver receiver(gone.get());
    EXPECT_EQ(receiver.stringFromData(*mime(u"\nz\n"_s), {}), u"z"_s);
    gone.reset();
    EXPECT_EQ(receiver.stringFromData(*mime(u"\nz\n"_s), {}), u"\nz\n"_s);
}

TEST(MimeDataReceiversTest, PasteGoesThroughTheReceiversAndTheirFilters)
{
    StringFilterController filters(
        {std::make_shared<IndentionTrimmingStringFilter>(), std::make_shared<NewLinesTrimmingStringFilter>()});
    MimeDataReceiverController receivers(
        {std::make_shared<URLMimeDataReceiver>(), std::make_shared<TextMimeDataReceiver>(&filters)});
    KivTextView view;
    view.setMimeDataReceiverController(&receivers);
    view.setText(u"see"_s);
    view.moveCursor(QTextCursor::End);
    // The clipboard takes ownership of the data, hence release().
    QApplication::clipboard()->setMimeData(mime(u"Example"_s, {QUrl(u"https://example.org"_s)}).release());
    view.paste();
    // A space is put between the existing word and the pasted address, which does not contain one
    // itself.
    EXPECT_EQ(view.text(), u"see https://example.org"_s);
    QApplication::clipboard()->setMimeData(mime(u"\n\n    one\n      two\n"_s).release());
    view.paste();
    // The filters remove the outer line breaks and the shared four spaces. The joining space is
    // added after that, so it is not trimmed away.
    EXPECT_EQ(view.text(), u"see https://example.org one\n  two"_s);
    // One undo takes back the whole second paste, with its joining space, and leaves the first.
    view.undo();
    EXPECT_EQ(view.text(), u"see https://example.org"_s);
    // Nothing a receiver reads: nothing changes.
    QApplication::clipboard()->setMimeData(new QMimeData);
    view.paste();
    EXPECT_EQ(view.text(), u"see https://example.org"_s);
}

// Plays a drag in the order Qt delivers it: enter, move, then either drop or leave. sendEvent()
// runs the handlers before it returns, so the events can live on the stack, the callers can pass
// temporary data, and the result can be checked right afterwards.
void drag(QWidget &target, const QMimeData &data, const QPoint &at, bool drop)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    if (drop) {
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &dropEvent);
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(&target, &leave);
    }
}

TEST(DraggingTest, ADropGoesInOnceOnlyIntoAnEditableView)
{
    MimeDataReceiverController receivers(
        {std::make_shared<URLMimeDataReceiver>(), std::make_shared<TextMimeDataReceiver>()});
    EditingView view;
    view.resize(400, 200);
    view.setMimeDataReceiverController(&receivers);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setText(u"ab"_s);
    // A point at the boundary between the two letters, taken after the view is shown and the text
    // set, because it depends on the layout. It stays valid below as the text is "ab" again before
    // each drag.
    const QPoint between = view.cursorRect(cursorAt(view, 1)).center();

    // The events go to the viewport, because a scroll area receives its drags there and the point
    // is in viewport coordinates.
    drag(*view.viewport(), *mime(u"[x]"_s), between, false);
    EXPECT_EQ(view.text(), u"ab"_s) << "a cancelled drag inserts nothing";

    drag(*view.viewport(), *mime(u"[x]"_s), between, true);
    // Spaces are added on both sides, since the drop lands between two letters.
    EXPECT_EQ(view.text(), u"a [x] b"_s);
    // The dropped text is parsed like typed text, so "[x]" becomes an attachment at position 2,
    // after "a" and the space.
    EXPECT_TRUE(view.attachmentAt(2));
    view.undo();
    EXPECT_EQ(view.text(), u"ab"_s);

    drag(*view.viewport(), *mime(QString(), {QUrl(u"https://example.org/"_s)}), between, true);
    EXPECT_EQ(view.text(), u"a https://example.org/ b"_s);

    view.setText(u"ab"_s);
    // The same kind of drop as before now has to leave the text alone.
    view.setEditable(false);
    drag(*view.viewport(), *mime(u"x"_s), between, true);
    EXPECT_EQ(view.text(), u"ab"_s);
}

TEST(DraggingTest, DraggedTextCarriesAttachmentsAsTheirText)
{
    EditingView view;
    view.setText(u"a [x] #abcdef b"_s);
    view.selectAll();
    // The caller owns the returned data, so it is held in a smart pointer here.
    std::unique_ptr<QMimeData> data(view.selectionData());
    // In the document an attachment takes one position, yet what is dragged out has its full
    // source text, so it can be read back elsewhere.
    EXPECT_EQ(data->text(), u"a [x] #abcdef b"_s);
}

// An attachment cell that also offers a preview. The view can find this out from the second base
// class, so other cells need not know about previews.
class PreviewCell : public TextAttachmentCell, public PreviewItemContainer
{
public:
    std::optional<PreviewItem> previewItem() const override
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The name contains markup on purpose, for the label check in the preview test.
        return PreviewItem {image, u"<b>red</b>"_s};
    }
};

// Turns the text "@pic" into an attachment that keeps the matched text, so the view's text() still
// gives "@pic" back.
class PreviewPattern : public TextAttachmentPattern
{
public:
    QString pattern() const override { return u"@pic"_s; }
    TextAttachmentPointer textAttachment(const QString &match, TextRange, const QString &) const override
    {
        return std::make_shared<TextContainingTextAttachment>(match, std::make_shared<PreviewCell>());
    }
};

TEST(AttachmentSelectionTest, SelectionQueriesAndThePreview)
{
    EditingView view;
    view.addTextAttachmentPattern(std::make_shared<PreviewPattern>());
    view.setText(u"[ ][x] @pic"_s);
    const auto isBox = [](const TextAttachment &attachment) {
        return dynamic_cast<const BoxCell *>(attachment.cell().get()) != nullptr;
    };
    select(view, 0, 2);
    // Two attachments are selected, so neither is selected exclusively, although both are boxes.
    EXPECT_FALSE(view.exclusivelySelectedAttachment());
    EXPECT_TRUE(view.isAttachmentSelected(isBox));
    select(view, 2, 2);
    EXPECT_FALSE(view.isAttachmentSelected(isBox));
    EXPECT_EQ(view.indexOfAttachment(isBox), 1);
    EXPECT_EQ(view.exclusivelySelectedAttachment(), view.attachmentAt(1));

    // The space bar on an attachment without a preview does nothing more.
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(view.text(), u"[ ][x] @pic"_s);
    EXPECT_FALSE(view.attachmentPreviewWindow());

    // Attachments take one position each: the boxes are 0 and 1, the space is 2 and the picture is
    // 3. This selects the picture alone, though "@pic" starts at 7 in the text.
    select(view, 3, 4);
    QTest::keyClick(&view, Qt::Key_Space);
    QWidget *preview = view.attachmentPreviewWindow();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    auto *name = preview->findChild<QLabel *>(u"previewName"_s);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), u"<b>red</b>"_s);
    // The name is shown literally. With automatic detection a QLabel would take the tags for rich
    // text and display a bold word.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    // The space bar opened the preview and did not replace the selected attachment.
    EXPECT_EQ(view.text(), u"[ ][x] @pic"_s);
    // On plain text the space is typed.
    select(view, 2, 2);
    EXPECT_FALSE(view.previewItem());
    QTest::keyClick(&view, Qt::Key_Space);
    // Two spaces now stand before "@pic", the one from the text and the typed one.
    EXPECT_EQ(view.text(), u"[ ][x]  @pic"_s);
}

} // namespace
