#include "app/editor/EditorServices.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A plain top-level window standing in for the editor until its window is built.
class StandInWindow
{
public:
    explicit StandInWindow(QString title)
        : m_title(std::move(title))
    { }
    ~StandInWindow() { delete m_window; }

    QWidget &window()
    {
        if (!m_window) {
            m_window = new QWidget;
            m_window->setWindowTitle(m_title);
            m_window->resize(420, 300);
            auto *layout = new QVBoxLayout(m_window);
            m_label = new QLabel(m_window);
            // It shows names from the workspaces: never as markup.
            m_label->setTextFormat(Qt::PlainText);
            m_label->setAlignment(Qt::AlignCenter);
            m_label->setWordWrap(true);
            layout->addWidget(m_label);
            setText(m_text);
        }
        return *m_window;
    }
    bool isVisible() const { return m_window && m_window->isVisible(); }
    void show()
    {
        QWidget &shown = window();
        shown.show();
        shown.raise();
        shown.activateWindow();
    }
    void hide()
    {
        if (m_window)
            m_window->hide();
    }
    void setText(const QString &text)
    {
        m_text = text;
        if (m_label)
            m_label->setText(text.isEmpty() ? m_title : text);
    }

private:
    QString m_title;
    QString m_text;
    QPointer<QWidget> m_window;
    QLabel *m_label = nullptr;
};

class StandInEditor : public EditorService
{
public:
    bool isVisible() const override { return m_window.isVisible(); }
    void hide() override { m_window.hide(); }
    void show() override { m_window.show(); }
    QAbstractItemView *workspaceTableView() const override { return nullptr; }
    QAbstractItemView *resourceTableView() const override { return nullptr; }
    bool selectWorkspace(const WorkspacePointer &) override { return false; }
    bool selectElement(const WorkspaceElementPointer &) override { return false; }
    void reloadElementEditor() override { }

private:
    StandInWindow m_window {QCoreApplication::translate("App", "Quillary Editor")};
};

} // namespace

std::unique_ptr<EditorService> makeEditorService()
{
    return std::make_unique<StandInEditor>();
}
