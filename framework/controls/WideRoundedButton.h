#pragma once

#include "framework/controls/RoundedBackgroundButton.h"

// A wide button with corners of a third of its height, whose background follows its
// pressed state like RoundedDelayedMenuButton's.
class WideRoundedButton : public RoundedBackgroundButton
{
    Q_OBJECT

public:
    explicit WideRoundedButton(QWidget *parent = nullptr);
    double cornerRadius() const override;

protected:
    void firstPolishEvent() override;
    void highlight(bool highlighted) override;
};
