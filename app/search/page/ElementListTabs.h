#pragma once

#include <QStackedWidget>

namespace platform {
class UserDefaults;
}

// The forms of a list of elements, one shown at a time and without tabs of their own: which
// one shows is the setting "browserViewStyle" (0 the list, 1 the grid; any other value, or
// none, the first form). Every such stack follows a change of the setting at once, and
// showing another form stores its index there.
class ElementListTabs : public QStackedWidget
{
    Q_OBJECT

public:
    explicit ElementListTabs(platform::UserDefaults &settings, QWidget *parent = nullptr);

    // Adds a form after the others; it shows at once when the setting names it.
    int addForm(QWidget *form);
    // Shows the form and stores its index in the setting; an index without a form is ignored.
    void showForm(int index);

private:
    void followSetting();

    platform::UserDefaults *m_settings;
};
