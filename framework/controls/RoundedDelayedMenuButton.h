#pragma once

#include "framework/controls/DelayedMenuButton.h"

// A round delayed-menu button whose background follows its pressed state alone: the
// highlighted colour while pressed, the background colour otherwise, switched at once and
// without a hover colour. It takes its colours at its first polish and at each highlight
// change, so a colour set meanwhile shows at the next press or release.
class RoundedDelayedMenuButton : public DelayedMenuButton
{
    Q_OBJECT

public:
    explicit RoundedDelayedMenuButton(QWidget *parent = nullptr);
    double cornerRadius() const override;

protected:
    QColor targetColor() const override;
    void recolor() override;
    void colorsChanged() override;
};
