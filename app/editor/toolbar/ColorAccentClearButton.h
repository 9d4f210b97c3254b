#pragma once

#include "framework/controls/FlatButton.h"

// The flat, accent-coloured button of the browsers' edit action: a clear button whose bold
// title is the desktop's accent colour when on and a darker shade of it when off, with no
// border, and quick (0.2 s) changes between the two.
class ColorAccentClearButton : public FlatButton
{
    Q_OBJECT

public:
    explicit ColorAccentClearButton(QWidget *parent = nullptr);

    // The colour darkened as by a shadow of the given level (0 none, 1 black); alpha kept.
    static QColor shadowed(const QColor &color, double level);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyAccent();
};
