#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QHBoxLayout;
class QMimeData;

// Shows a path as a row of its components; a click on a component chooses that component's
// path, and an item dropped on the control chooses the item's path when the control's rule
// takes it. Paths are shown as plain text.
class PathControl : public QFrame
{
    Q_OBJECT

public:
    explicit PathControl(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows the path (the empty text: nothing).
    void setPath(const QString &path);
    // Which dropped items are taken: the rule gets the drag's data.
    void setDropValidator(std::function<bool(const QMimeData &)> validator) { m_validator = std::move(validator); }

    // The paths of the components shown, from the root down.
    QStringList componentPaths() const;

Q_SIGNALS:
    void componentClicked(const QString &path);
    void dropped(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();

    QString m_path;
    QHBoxLayout *m_row = nullptr;
    std::function<bool(const QMimeData &)> m_validator;
};
