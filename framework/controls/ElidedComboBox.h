#pragma once

#include <QComboBox>

// A pop-up button that shortens its shown choice with "…" at the end when the room it is
// given is too narrow, where QComboBox cuts the text off: a long application name stays
// recognisable. The list it opens shows every choice whole.
class ElidedComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // The text drawn for the current choice at the present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
