#pragma once

#include <QTextBrowser>

class QTextDocument;

namespace KivIntroduction {

// The licence text on the licence page: read-only and not selectable, without a background of
// its own, 12 points from its edges, with a vertical scroll bar that is always shown. Its text
// is the one it was made with until setText() replaces it.
class LicenseTextEditorTextEditor : public QTextBrowser
{
    Q_OBJECT
public:
    explicit LicenseTextEditorTextEditor(const QTextDocument &text, QWidget *parent = nullptr);
    // Replaces the whole text, formats included.
    void setText(const QTextDocument &text);
};

} // namespace KivIntroduction
