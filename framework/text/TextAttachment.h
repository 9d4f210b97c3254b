#pragma once

#include <QFont>
#include <QImage>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QTextFormat>

#include <memory>
#include <optional>

class KivTextView;
class QPainter;
class QRectF;
class TextAttachment;

// What a preview window shows of an attachment: an image and a name.
struct PreviewItem
{
    QImage image;
    QString name;
};

// A cell that can be shown in the preview window (the space bar on a selected attachment).
class PreviewItemContainer
{
public:
    virtual ~PreviewItemContainer();
    virtual std::optional<PreviewItem> previewItem() const = 0;
};

// How an attachment looks and answers clicks. The view draws it in place of one character of
// the text, vertically centred on the line.
class TextAttachmentCell
{
public:
    virtual ~TextAttachmentCell();

    // The font the cell draws for; the view sets it to its basic font.
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    // The text the cell shows (its source text, for the cells of text-containing attachments).
    QString stringValue() const { return m_stringValue; }
    void setStringValue(const QString &value) { m_stringValue = value; }

    // The room the cell takes in a line: by default a square as high as the font's ascent.
    virtual QSizeF cellSize() const;
    virtual void draw(QPainter &painter, const QRectF &frame);
    // A click on the cell inside `view`. True when the cell handled it (the caret then stays).
    virtual bool click(KivTextView &view, TextAttachment &attachment);

private:
    QFont m_font;
    QString m_stringValue;
};

// A cell that remembers the text and font it last drew, so that refreshing attachments can
// leave alone what would look the same. Subclasses draw and then call this draw().
class LazyUpdatableTextAttachmentCell : public TextAttachmentCell
{
public:
    std::optional<QString> lastDrawnText() const { return m_lastDrawnText; }
    std::optional<QFont> lastDrawnFont() const { return m_lastDrawnFont; }
    void draw(QPainter &painter, const QRectF &frame) override;

private:
    std::optional<QString> m_lastDrawnText;
    std::optional<QFont> m_lastDrawnFont;
};

// An object shown in place of one character of the text.
class TextAttachment
{
public:
    TextAttachment();
    explicit TextAttachment(std::shared_ptr<TextAttachmentCell> cell);
    virtual ~TextAttachment();

    const std::shared_ptr<TextAttachmentCell> &cell() const { return m_cell; }
    void setCell(std::shared_ptr<TextAttachmentCell> cell) { m_cell = std::move(cell); }

private:
    std::shared_ptr<TextAttachmentCell> m_cell;
};

// An attachment that stands for a piece of source text: turning the text back gives exactly
// that text.
class TextContainingTextAttachment : public TextAttachment
{
public:
    TextContainingTextAttachment() = default;
    explicit TextContainingTextAttachment(const QString &text, std::shared_ptr<TextAttachmentCell> cell = {});

    // The source text; empty when none was given.
    QString text() const { return m_textData.value_or(QString()); }
    void setText(const QString &text) { m_textData = text; }
    const std::optional<QString> &textData() const { return m_textData; }

private:
    std::optional<QString> m_textData;
};

using TextAttachmentPointer = std::shared_ptr<TextAttachment>;
Q_DECLARE_METATYPE(TextAttachmentPointer)

namespace TextAttachments {
// The object type of attachment characters in a document.
inline constexpr int objectType = QTextFormat::UserObject + 1;
// The format of the object replacement character that shows the attachment, carrying it (for
// attributed strings, which hold their attachments in their formats).
QTextCharFormat format(const TextAttachmentPointer &attachment);
// The one format of every attachment character in a text view's document, whatever the
// attachment: the view knows which attachment stands where from its own records. A document
// keeps each distinct format for good, and its layout adds each one merged with the
// highlighting's looks, so a format per attachment made a text of 200,000 colour codes grow
// and rehash tables of hundreds of thousands of formats while it was laid out.
QTextCharFormat characterFormat();
// Whether a document's character format is that of an attachment character.
bool isAttachmentCharacter(const QTextCharFormat &format);
// The attachment a character format carries, or none.
TextAttachmentPointer attachment(const QTextCharFormat &format);
// The source text of a text-containing attachment, or none for other kinds.
std::optional<QString> sourceText(const TextAttachmentPointer &attachment);
} // namespace TextAttachments
