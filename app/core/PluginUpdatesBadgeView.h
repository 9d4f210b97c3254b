#pragma once

#include <QWidget>

// The dot that marks a way into the settings while updates are waiting there: 8 by 8 pixels
// in the accent colour, in the top right-hand corner of the button it is put on (it follows
// the button's size). Hidden while its count is 0.
class PluginUpdatesBadgeView : public QWidget
{
    Q_OBJECT

public:
    // Puts a dot on the button, or answers the one already there.
    static PluginUpdatesBadgeView *attach(QWidget &button);

    int count() const { return m_count; }
    void setCount(int count);

    QSize sizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PluginUpdatesBadgeView(QWidget &button);
    void place();

    int m_count = 0;
};
