/*
 * Checks that plainToolTip() makes a tool tip show a text literally even when it contains markup,
 * by working out what Qt would display.
 */
#include "app/core/PlainText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What a tool tip shows of its text: markup when the text looks like markup.
QString shownToolTip(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

TEST(PlainToolTip, ShowsTheTextAsItIs)
{
    // Covers tags, an entity and two spaces in a row, which HTML would run together into one.
    for (const QString &text : {QStringLiteral("/usr/share/applications/files.desktop"),
             QStringLiteral("/home/me/<b>bold</b>.desktop"), QStringLiteral("<h1>Deleted</h1><a href=\"x\">Restore</a>"),
             QStringLiteral("&lt;not an entity&gt;"), QStringLiteral("a  b")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(shownToolTip(plainToolTip(text)), text);
    }
    // Text that doesn't look like markup comes back unchanged, with no wrapping.
    EXPECT_EQ(plainToolTip(QStringLiteral("/plain/path")), QStringLiteral("/plain/path")) << "plain text stays";
}

} // namespace
