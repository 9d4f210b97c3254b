#pragma once

#include <QStyledItemDelegate>

// The background styles a cell is drawn for. A table gives a cell on a selected row of the
// focused list the emphasized style (light text on the accent colour) and the normal style
// elsewhere.
enum class BackgroundStyle { Normal = 0, Emphasized = 1, Raised = 2, Lowered = 3 };

// A cell that keeps one background style whatever the selection of its row: it draws its
// content as its own style asks, while the row's selection is still drawn behind it.
class FixedBackgroundStyleCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    FixedBackgroundStyleCell(BackgroundStyle style, QObject *parent = nullptr);

    BackgroundStyle backgroundStyle() const { return m_style; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    BackgroundStyle m_style;
};

// Text cells: the normal style keeps the text in its normal colours on a selected row; the
// emphasized style draws it as on a selected row everywhere; the lowered style, which tints
// nothing on this desktop, keeps the normal colours like the normal one.
class LightTextFieldCell : public FixedBackgroundStyleCell
{
    Q_OBJECT

public:
    explicit LightTextFieldCell(QObject *parent = nullptr);
};

class DarkTextFieldCell : public FixedBackgroundStyleCell
{
    Q_OBJECT

public:
    explicit DarkTextFieldCell(QObject *parent = nullptr);
};

class LoweredTextFieldCell : public FixedBackgroundStyleCell
{
    Q_OBJECT

public:
    explicit LoweredTextFieldCell(QObject *parent = nullptr);
};

// An image cell in the normal style: a selected row does not draw its image as selected.
class NotSelectableImageCell : public FixedBackgroundStyleCell
{
    Q_OBJECT

public:
    explicit NotSelectableImageCell(QObject *parent = nullptr);
};
