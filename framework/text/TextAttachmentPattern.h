#pragma once

#include <QString>

// A pattern whose matches the text view shows as attachments (the view keeps the ordered
// list; showing them is the attachment layer's work).
class TextAttachmentPattern
{
public:
    virtual ~TextAttachmentPattern() = default;
    virtual QString pattern() const = 0;
};
