#pragma once

#include <QString>
#include <QTextDocument>

// A text from outside (a path, a name) as a tool tip. Tool tips take a text that looks like
// markup for markup; such a text becomes markup that shows it as it is.
inline QString plainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}
