#pragma once

#include "framework/controls/RoundedBackgroundButton.h"

// A round button: the corners are half the width, so a square button is a circle. It
// takes its background colour once; the highlighted colour is not used.
class RoundedButton : public RoundedBackgroundButton
{
    Q_OBJECT

public:
    explicit RoundedButton(QWidget *parent = nullptr);
    double cornerRadius() const override;

protected:
    void firstPolishEvent() override;
};
