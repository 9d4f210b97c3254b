#include "modules/KivIntroduction/LicenseTextEditorTextEditor.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace KivIntroduction {

LicenseTextEditorTextEditor::LicenseTextEditorTextEditor(const QTextDocument &text, QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("licenseTextEditor"));
    setAccessibleName(tr("License agreement", "the licence page's text"));
    setReadOnly(true);
    // Read, never selected or followed: links of the document stay text.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by keyboard still reaches the whole text.
    setFocusPolicy(Qt::StrongFocus);
    setText(text);
}

void LicenseTextEditorTextEditor::setText(const QTextDocument &text)
{
    QTextDocument *shown = document();
    shown->clear();
    QTextCursor(shown).insertFragment(QTextDocumentFragment(&text));
    shown->setDocumentMargin(12);
    // Read from its beginning.
    moveCursor(QTextCursor::Start);
}

} // namespace KivIntroduction
