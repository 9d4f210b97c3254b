#pragma once

#include "app/editor/panes/ApplicationMenu.h"
#include "app/editor/panes/PaneEnvironment.h"
#include "app/resources/kinds/ActionTypeProtocols.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class Action;
class DraggableImageView;
class DraggableImageViewDelegate;
class QAction;
class QBoxLayout;
class QFrame;
class QProgressBar;
class QPushButton;
class QToolButton;

// The opacity of a widget the panes fade: kept in a QGraphicsOpacityEffect, 1 for a widget
// that has none. Hiding is separate: a widget at alpha 0 still takes drops and clicks.
namespace PaneAlpha {
double alpha(const QWidget *widget);
void setAlpha(QWidget *widget, double alpha);
// Fades from the current alpha over the duration (at once for zero); the completion runs
// when the fade ends, unless the widget is gone.
void animateAlpha(QWidget *widget, double alpha, std::chrono::milliseconds duration,
    std::function<void()> completion = {});
} // namespace PaneAlpha

// An image shown scaled into the view, keeping its proportions.
class PaneImageView : public QLabel
{
    Q_OBJECT

public:
    explicit PaneImageView(QWidget *parent = nullptr);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScaled();
    QImage m_image;
};

// Lays every child over the whole of itself: the drop well and the image it turns into share
// one place.
class OverlayWidget : public QWidget
{
public:
    explicit OverlayWidget(QWidget *parent = nullptr);
    QSize sizeHint() const override { return m_side > 0 ? QSize(m_side, m_side) : QWidget::sizeHint(); }
    // Square side in pixels.
    void setSide(int side);
    int side() const { return m_side; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void layOut();
    int m_side = 0;
};

// A label that reports clicks: the address of the website and custom-URL panes, which turns
// into a text field when clicked. Texts are plain text.
class ClickableTextField : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableTextField(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The text field of an address: tells how an edit ended. Return, Enter, Tab and Backtab move
// on (moved true); losing the focus any other way does not (moved false); Escape cancels,
// putting back the text the edit began with.
class AddressTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit AddressTextField(QWidget *parent = nullptr);
    // The text when the field last took the focus (or was last set from outside).
    QString textAtEditStart() const { return m_textAtEditStart; }
    void setTextAtEditStart(const QString &text) { m_textAtEditStart = text; }

Q_SIGNALS:
    void editEnded(bool moved);
    void editCancelled();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_textAtEditStart;
    bool m_endReported = false;
};

// The images the panes draw themselves: the drop well, and its look while an acceptable drag
// hovers over it.
namespace PaneImages {
QImage dropBox(bool highlighted, int side = 125);
} // namespace PaneImages

// The base of the editor panes of the resource kinds: a widget that edits one resource,
// given through setAction(), writing only into the resource and its kind (saving follows
// from their change notices). Every assignment re-derives what the pane shows. It holds the
// resource weakly: a resource removed while shown leaves the pane without one.
class ResourcePane : public QWidget, public ActionObject
{
    Q_OBJECT

public:
    explicit ResourcePane(QWidget *parent = nullptr);
    ~ResourcePane() override;

    Action *action() const override;
    void setAction(Action *action) override;

    // The pane's layout file name (the kind's paneIdentifier).
    virtual QString paneIdentifier() const = 0;

protected:
    // Runs after every setAction().
    virtual void actionDidChange() = 0;

    template <typename Kind>
    Kind *kind() const
    {
        return m_action ? dynamic_cast<Kind *>(actionKind().get()) : nullptr;
    }
    ActionTypePointer actionKind() const;
    // The display name of the resource's kind class: the name a new resource carries.
    QString kindClassName() const;
    // Renames the resource when it still carries its kind's default name.
    void renameIfDefault(const QString &name);

    // Asks for the kind's image at the view's size; it lands in the view (one of the pane's
    // own, which live as long as it), unless the pane is gone by then; `then` runs after it
    // has landed.
    void requestImage(PaneImageView *view, const QSize &size, bool force, std::function<void()> then = {});

    PaneEnvironment &environment() const { return PaneEnvironment::shared(); }
    std::chrono::milliseconds fadeDuration() const { return environment().fadeDuration; }

    // Parts most panes have.
    QLabel *makeLabel(const QString &objectName, const QString &accessibleName, QWidget *parent);
    // The box with the missing-target text in it.
    QFrame *makeInvalidBox(QLabel **textField);
    // The well: takes drops and clicks for the pane.
    DraggableImageView *makeDropWell(const QString &objectName);
    // The "Options" toggle: `show` runs when it is turned on, `hide` when it is turned off.
    QPushButton *makeAdvancedButton(std::function<void()> show, std::function<void()> hide);
    // The thin bar that runs while the pane's image is being made; made hidden.
    QProgressBar *makeRefreshIndicator();
    // A small button whose menu holds the pane's reveal item.
    QToolButton *makeMenuButton(QAction *item);
    // The row at the pane's top: the menu button with the reveal item ("Show in File
    // Manager"), which runs `reveal`. Answers the item.
    QAction *addRevealMenuRow(QBoxLayout *layout, std::function<void()> reveal);

    // The square area of the pane's image, centred in the layout: the image view and, given a
    // delegate for its drops and clicks, the drop well over it.
    struct ImageWell
    {
        OverlayWidget *area = nullptr;
        PaneImageView *view = nullptr;
        DraggableImageView *dropWell = nullptr;
    };
    ImageWell addImageWell(QBoxLayout *layout, const QString &viewName, const QString &viewAccessibleName,
        DraggableImageViewDelegate *dropDelegate = nullptr, const QString &dropWellName = QStringLiteral("dragAndDropImageView"));

    // The "Open with" row of the pane's options: its label and the button of the menu of the
    // applications that open the resource, whose choices go to the delegate. Made hidden.
    struct OpenWithRow
    {
        QLabel *label = nullptr;
        ApplicationPopupButton *button = nullptr;
        ApplicationMenu *menu = nullptr;
    };
    OpenWithRow addOpenWithRow(QBoxLayout *layout, const QString &labelName, ApplicationMenuDelegate *delegate);
    // Shows the row as the options open, or hides it as they close, fading it.
    void setOpenWithShown(const OpenWithRow &row, bool shown);
    static QString advancedButtonTitle();
    static void setOptionsFont(QPushButton *button, bool bold);
    static void setPointSize(QWidget *widget, int size);

private:
    QPointer<Action> m_action;
};

// The message of a missing target: the format filled with the path, trimmed of white space
// and line breaks at both ends (an empty path gives the first line alone).
QString unavailableMessage(const QString &format, const QString &path);
