#pragma once

#include <QWidgetAction>

// A toolbar item of a fixed small size, 14 x 14, whatever the toolbar's icon size: in every
// toolbar it is a button of exactly that size showing the item's icon.
class SmallToolbarItem : public QWidgetAction
{
    Q_OBJECT

public:
    static constexpr QSize size {14, 14};

    explicit SmallToolbarItem(QObject *parent = nullptr);

protected:
    QWidget *createWidget(QWidget *parent) override;
};
