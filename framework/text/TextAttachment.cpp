#include "framework/text/TextAttachment.h"

#include "framework/text/TextAttributes.h"

#include <QFontMetricsF>
#include <QPainter>

PreviewItemContainer::~PreviewItemContainer() = default;

TextAttachmentCell::~TextAttachmentCell() = default;

QSizeF TextAttachmentCell::cellSize() const
{
    const QFontMetricsF metrics(m_font);
    return QSizeF(metrics.ascent(), metrics.ascent());
}

void TextAttachmentCell::draw(QPainter &, const QRectF &) { }

bool TextAttachmentCell::click(KivTextView &, TextAttachment &)
{
    return false;
}

void LazyUpdatableTextAttachmentCell::draw(QPainter &, const QRectF &)
{
    m_lastDrawnText = stringValue();
    m_lastDrawnFont = font();
}

TextAttachment::TextAttachment()
    : m_cell(std::make_shared<TextAttachmentCell>())
{ }

TextAttachment::TextAttachment(std::shared_ptr<TextAttachmentCell> cell)
    : m_cell(cell ? std::move(cell) : std::make_shared<TextAttachmentCell>())
{ }

TextAttachment::~TextAttachment() = default;

TextContainingTextAttachment::TextContainingTextAttachment(
    const QString &text, std::shared_ptr<TextAttachmentCell> cell)
    : TextAttachment(std::move(cell))
    , m_textData(text)
{
    this->cell()->setStringValue(text);
}

namespace TextAttachments {

QTextCharFormat characterFormat()
{
    QTextCharFormat format;
    format.setObjectType(objectType);
    // Centred on the line, as a box or a swatch sits among letters.
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    return format;
}

QTextCharFormat format(const TextAttachmentPointer &attachment)
{
    QTextCharFormat format = characterFormat();
    format.setProperty(TextAttributeProperty::Attachment, QVariant::fromValue(attachment));
    format.setProperty(TextAttributeProperty::AttachmentIdentity, int(qHash(attachment.get())));
    return format;
}

bool isAttachmentCharacter(const QTextCharFormat &format)
{
    return format.objectType() == objectType;
}

TextAttachmentPointer attachment(const QTextCharFormat &format)
{
    if (!isAttachmentCharacter(format))
        return {};
    return format.property(TextAttributeProperty::Attachment).value<TextAttachmentPointer>();
}

std::optional<QString> sourceText(const TextAttachmentPointer &attachment)
{
    if (const auto *containing = dynamic_cast<const TextContainingTextAttachment *>(attachment.get()))
        return containing->text();
    return std::nullopt;
}

} // namespace TextAttachments
