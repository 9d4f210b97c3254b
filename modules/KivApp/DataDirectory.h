#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace KivApp {

// A folder of the application that a settings page names: its display name (looked up in
// the module's texts) and its path, which is also its identity.
struct DataDirectory
{
    QString name;
    QString path;

    bool operator==(const DataDirectory &) const = default;
};

// A label of one line that shortens its text in the middle when the row is too narrow, so
// that both the beginning and the end of a path stay readable. The whole text is its
// tooltip and accessible name.
class MiddleElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MiddleElidedLabel(const QString &text, QWidget *parent = nullptr);
    const QString &fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateShownText();

    QString m_fullText;
};

// One settings row for a folder: the name, the path (shortened in the middle) and a button
// that opens the folder in the file manager. The directory is fixed when the row is made.
class DataDirectoryView : public QWidget
{
    Q_OBJECT

public:
    // Opens a folder (tests replace it); by default the desktop's file manager.
    using FolderOpener = std::function<void(const QString &path)>;

    explicit DataDirectoryView(DataDirectory directory, QWidget *parent = nullptr);
    const DataDirectory &directory() const { return m_directory; }
    MiddleElidedLabel *pathLabel() const { return m_path; }
    // The folder's name before the path; rows of several folders give their titles one width,
    // so that the paths line up.
    QLabel *titleLabel() const { return m_title; }
    QToolButton *showFolderButton() const { return m_showFolder; }
    void setFolderOpener(FolderOpener opener) { m_opener = std::move(opener); }

    static void openFolder(const QString &path);

private:
    DataDirectory m_directory;
    QLabel *m_title;
    MiddleElidedLabel *m_path;
    QToolButton *m_showFolder;
    FolderOpener m_opener;
};

} // namespace KivApp
