#pragma once

#include <QWidget>

#include <any>

// The content of a popover that ends with a result: it reports the result and leaves closing
// to whoever showed it. A result is a value of any type the two sides agree on.
class PopoverPane : public QWidget
{
    Q_OBJECT

public:
    explicit PopoverPane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

Q_SIGNALS:
    void didFinish(const std::any &result);
};
