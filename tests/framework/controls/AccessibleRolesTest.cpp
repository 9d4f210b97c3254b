#include "framework/controls/AccessibleRoles.h"

#include <QAccessible>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A window of our own as the program makes them: a subclass of a plain widget.
class PlainWindow : public QWidget
{
public:
    using QWidget::QWidget;
};

QAccessible::Role roleOf(QWidget *widget)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->role() : QAccessible::NoRole;
}

struct RoleCase
{
    const char *what;
    std::function<std::unique_ptr<QWidget>()> make;
    QAccessible::Role role;
    bool insideWindow = false;
};

// What a screen reader is told each kind of widget is: windows made of plain widgets are
// windows (or dialogs), drawn lines are separators, and everything Qt describes more closely
// stays as Qt describes it.
TEST(AccessibleRolesTest, WindowsReadAsWindowsAndLinesAsSeparators)
{
    accessible_roles::install();
    accessible_roles::install();
    const auto line = [](QFrame::Shape shape) {
        auto frame = std::make_unique<QFrame>();
        frame->setFrameShape(shape);
        return frame;
    };
    const QList<RoleCase> cases = {
        {"a window", [] { return std::make_unique<PlainWindow>(); }, QAccessible::Window},
        {"a tool window", [] { return std::make_unique<PlainWindow>(nullptr, Qt::Tool | Qt::FramelessWindowHint); },
            QAccessible::Window},
        {"a window typed as a dialog", [] { return std::make_unique<PlainWindow>(nullptr, Qt::Dialog); },
            QAccessible::Dialog},
        {"a dialog", [] { return std::make_unique<QDialog>(); }, QAccessible::Dialog},
        {"a main window", [] { return std::make_unique<QMainWindow>(); }, QAccessible::Window},
        {"a horizontal line", [&] { return line(QFrame::HLine); }, QAccessible::Separator, true},
        {"a vertical line", [&] { return line(QFrame::VLine); }, QAccessible::Separator, true},
    };
    for (const RoleCase &c : cases) {
        QWidget window;
        std::unique_ptr<QWidget> widget = c.make();
        if (c.insideWindow)
            widget->setParent(&window);
        EXPECT_EQ(roleOf(widget.get()), c.role) << c.what;
        widget.reset();
    }

    // Parts of a window keep their reading: a pane is a pane, a boxed frame a frame, a label
    // a label.
    QWidget window;
    auto *pane = new PlainWindow(&window);
    auto *box = new QFrame(&window);
    box->setFrameShape(QFrame::Box);
    auto *label = new QLabel(QStringLiteral("Name"), &window);
    auto *splitter = new QSplitter(&window);
    splitter->addWidget(new QWidget);
    splitter->addWidget(new QWidget);
    EXPECT_EQ(roleOf(pane), QAccessible::Client);
    EXPECT_NE(roleOf(box), QAccessible::Separator);
    EXPECT_EQ(roleOf(label), QAccessible::StaticText);
    // The handle between two panes is named for what dragging it does.
    EXPECT_EQ(roleOf(splitter->handle(1)), QAccessible::Grip);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(splitter->handle(1))->text(QAccessible::Name), QStringLiteral("Resize"));
    // The window's title is its name, as the reader announces it.
    window.setWindowTitle(QStringLiteral("Quillary Search"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name), QStringLiteral("Quillary Search"));
}

} // namespace
