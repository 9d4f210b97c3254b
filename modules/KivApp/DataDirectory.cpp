/*
 * Builds the settings row for one folder: its translated name, its path shortened to the room
 * there is, and a button that hands the path to a replaceable opener. The label keeps the whole
 * text apart from the shown one and shortens it afresh at each resize. The default opener creates
 * the folder if needed and then asks the desktop to show it.
 */
#include "modules/KivApp/DataDirectory.h"

#include "modules/KivApp/Logging.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace KivApp {

MiddleElidedLabel::MiddleElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_fullText(text)
{
    // Shown as written: a path is data, never markup.
    setTextFormat(Qt::PlainText);
    setToolTip(text);
    setAccessibleName(text);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored lets the layout set the width without regard to the text; otherwise the length of
    // the shown text would influence the width it is shortened to.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    updateShownText();
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    // The width of four ellipses, whatever the text: QLabel's own minimum would follow the path
    // and keep the row from narrowing.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4, QLabel::minimumSizeHint().height()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateShownText();
}

void MiddleElidedLabel::updateShownText()
{
    const int width = contentsRect().width();
    // Shortening starts from the whole text, so a wider label brings back what was dropped.
    // Without any width there is nothing to fit to, and the whole text is set until a resize.
    setText(width > 0 ? fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, width) : m_fullText);
}

DataDirectoryView::DataDirectoryView(DataDirectory directory, QWidget *parent)
    : QWidget(parent)
    , m_directory(std::move(directory))
    , m_title(new QLabel(this))
    , m_path(new MiddleElidedLabel(QDir::toNativeSeparators(m_directory.path), this))
    , m_showFolder(new QToolButton(this))
    , m_opener(&DataDirectoryView::openFolder)
{
    // The module's own translation of the name, else the name as written.
    const QString name = QCoreApplication::translate("KivApp", m_directory.name.toUtf8().constData());
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(name);
    m_path->setForegroundRole(QPalette::PlaceholderText);
    m_path->setObjectName(QStringLiteral("path"));
    m_showFolder->setObjectName(QStringLiteral("showFolder"));
    m_showFolder->setIcon(QIcon::fromTheme(QStringLiteral("folder-open"), style()->standardIcon(QStyle::SP_DirOpenIcon)));
    m_showFolder->setAutoRaise(true);
    const QString showText = QCoreApplication::translate("KivApp", "Show %1").arg(name);
    m_showFolder->setToolTip(showText);
    m_showFolder->setAccessibleName(showText);
    // The opener is looked up at the click, so one set later takes effect; an empty one makes the
    // click do nothing.
    connect(m_showFolder, &QToolButton::clicked, this, [this] {
        if (m_opener)
            m_opener(m_directory.path);
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addSpacing(32);
    layout->addWidget(m_path, 1);
    layout->addWidget(m_showFolder);
    setAccessibleName(name);
}

void DataDirectoryView::openFolder(const QString &path)
{
    // A folder not yet written to may not exist; mkpath also makes its missing parents and leaves
    // an existing folder alone.
    QDir().mkpath(path);
    if (const Result<void> opened = platform::UrlOpener::open(QUrl::fromLocalFile(path)); !opened)
        qCWarning(lcKivApp).noquote() << "Could not show the folder" << path << "-" << opened.error().localizedDescription();
}

} // namespace KivApp
