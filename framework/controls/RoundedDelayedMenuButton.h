#pragma once

#include "framework/controls/LayerBackedButton.h"

// A round button whose background follows its pressed state: the highlighted colour while
// pressed, the background colour otherwise.
class RoundedDelayedMenuButton : public LayerBackedButton
{
    Q_OBJECT

public:
    explicit RoundedDelayedMenuButton(QWidget *parent = nullptr);
    double cornerRadius() const override;

protected:
    void firstPolishEvent() override;
    void highlight(bool highlighted) override;
};
