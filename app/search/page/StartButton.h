#pragma once

#include "framework/controls/FlatButton.h"

// The workspace page's one prominent button: START for a workspace that is not running, FINISH
// for the one that is, in the accent colour (darker at rest, the accent itself while pressed).
// Setting the kind does not redraw it: its owner calls updateAppearance after each change, which
// also picks up a changed accent colour.
class StartButton : public FlatButton
{
    Q_OBJECT

public:
    enum class Kind { start, finish };

    explicit StartButton(QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    // Colours, title, tool tip and accessible name from the kind and the palette's accent.
    void updateAppearance();

    // The look at rest: the accent shaded towards black by three tenths.
    static QColor restingColor(const QColor &accent);

private:
    Kind m_kind = Kind::start;
};
