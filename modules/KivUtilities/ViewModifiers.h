#pragma once

#include <QGradientStops>
#include <QGraphicsEffect>
#include <QObject>
#include <QSet>
#include <QTextEdit>
#include <QWidget>

#include <chrono>
#include <functional>

class QLineEdit;
class QHBoxLayout;
class QTextDocument;
class QTimer;

namespace KivUtilities {

// Small helpers that wrap or configure a widget. Each lives as long as the widget it was
// applied to (it is the widget's child or its event filter).

// Keeps the animations of the item views inside the widget off until `timeout` after it
// first comes on screen, so that what fills it at first appears at once.
class DisableAnimationOnFirstAppear : public QObject
{
    Q_OBJECT

public:
    DisableAnimationOnFirstAppear(QWidget *content, std::chrono::milliseconds timeout);
    bool didAppear() const { return m_didAppear; }
    bool animationsEnabled() const { return m_didAppear; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAnimated(bool animated);

    QWidget *m_content;
    std::chrono::milliseconds m_timeout;
    bool m_didAppear = false;
    bool m_scheduled = false;
};

// Runs the single action at every click on the widget (transparent parts included) and,
// when exactly two clicks came within the interval, the double action once at its end.
// Three quick clicks run no double action.
class SingleAndDoubleClickHandler : public QObject
{
    Q_OBJECT

public:
    SingleAndDoubleClickHandler(QWidget *content, std::function<void()> singleAction,
        std::function<void()> doubleAction, std::chrono::milliseconds interval = std::chrono::milliseconds(300));
    int clickCount() const { return m_clickCount; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_singleAction;
    std::function<void()> m_doubleAction;
    std::chrono::milliseconds m_interval;
    int m_clickCount = 0;
};

// A list's selection after a click on one item: with Command (Ctrl) held the item is
// toggled; without, a click on a selected item empties the selection (others too), and a
// click on another item selects it alone.
template<typename T>
QSet<T> repairedSelection(QSet<T> selection, const T &item, bool commandHeld)
{
    if (commandHeld) {
        if (selection.contains(item))
            selection.remove(item);
        else
            selection.insert(item);
        return selection;
    }
    if (selection.contains(item))
        return {};
    return {item};
}

// What a text field's text becomes when the user submits it, the operations in this
// order: trim spaces and tabs, trim all blanks and line breaks, make line feeds spaces.
enum class TextCleaning {
    RemoveWhitespaces = 0x1,
    RemoveWhitespacesAndNewLines = 0x2,
    ReplaceNewLineCharacterBySpace = 0x4,
};
Q_DECLARE_FLAGS(TextCleanings, TextCleaning)
Q_DECLARE_OPERATORS_FOR_FLAGS(TextCleanings)
QString cleanedText(const QString &text, TextCleanings operations);
// Cleans the field's text each time Return is pressed in it.
void cleanTextOnSubmit(QLineEdit *field, TextCleanings operations = TextCleaning::RemoveWhitespacesAndNewLines);

// The stops of a horizontal fade: clear at both ends, opaque between, each fade at most
// half the width.
QGradientStops edgeFadeStops(double width, double edgeWidth);
// Fades the widget's left and right edges out over edgeWidth points.
class EdgeFadeEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit EdgeFadeEffect(double edgeWidth, QObject *parent = nullptr);

protected:
    void draw(QPainter *painter) override;

private:
    double m_edgeWidth;
};

// A red count over the widget's top right corner: a circle for one digit, a capsule for
// more, nothing below 1.
class NumericBadge : public QWidget
{
    Q_OBJECT

public:
    NumericBadge(QWidget *content, int number);
    void setNumber(int number);
    int number() const { return m_number; }
    bool isCircle() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();
    int m_number = 0;
};

// Rich text the user can neither change nor select, without a background of its own, in
// a scroll area with a vertical scroll bar; margins of 20 by 22 points.
class AttributedReadOnlyTextEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit AttributedReadOnlyTextEditor(const QTextDocument &text, QWidget *parent = nullptr);
    void setAttributedText(const QTextDocument &text);
};

// Where the window system composites, the window's background becomes translucent (the
// look of glass); elsewhere it stays opaque. Answers whether it became translucent.
bool applyGlassEffect(QWidget *window);

// A row of widgets with the given spacing (the style's default when none is given).
QHBoxLayout *glassEffectContainer(QWidget *parent, std::optional<int> spacing = std::nullopt);

} // namespace KivUtilities
