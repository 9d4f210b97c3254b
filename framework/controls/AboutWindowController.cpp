#include "framework/controls/AboutWindowController.h"

#include "framework/controls/ActionCollection.h"
#include "framework/controls/LicenseWindowController.h"
#include "framework/controls/MovableWindowImageView.h"
#include "framework/foundation/AttributedStringExtensions.h"
#include "framework/foundation/Logging.h"
#include "platform/Bundle.h"
#include "platform/UrlOpener.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr QSize topImageSize(480, 150);
constexpr int iconSize = 96;

// The window's own top image: a light wash, under dark labels.
QImage defaultTopImage()
{
    QImage image(topImageSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, topImageSize.width(), topImageSize.height());
    gradient.setColorAt(0, QColor(0xf4, 0xf1, 0xea));
    gradient.setColorAt(1, QColor(0xd9, 0xe4, 0xef));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// The application's icon: the one it gave its windows, else its theme icon; none when it has
// neither (the window then shows no icon rather than a stand-in).
QIcon applicationIcon()
{
    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon::fromTheme(platform::Bundle::main().identifier);
    return icon;
}

// A ":/" path is a resource compiled into the program; anything else a file.
QUrl documentUrl(const QString &path)
{
    if (path.startsWith(QStringLiteral(":/")))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

void openQuietly(const QUrl &url)
{
    if (const auto opened = platform::UrlOpener::open(url); !opened)
        qCInfo(lcFoundation).noquote() << "The About window could not open" << url.toDisplayString() << ":"
                                       << opened.error().localizedDescription();
}

// A label showing one link. A rich-text label offers assistive technologies no way to follow
// its link: this one is a link to them, whose Press follows it as a click does.
class LinkLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The link the label shows, its text as read aloud.
    void setLink(const QString &richText, const QString &plainText, const QUrl &target)
    {
        setText(richText);
        setAccessibleName(plainText);
        m_target = target;
    }
    void follow()
    {
        if (m_target.isValid())
            Q_EMIT linkActivated(m_target.toString());
    }

private:
    QUrl m_target;
};

class LinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(LinkLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    { }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<LinkLabel *>(widget())->follow();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *linkLabelAccessibleFactory(const QString &, QObject *object)
{
    if (auto *label = dynamic_cast<LinkLabel *>(object))
        return new LinkLabelAccessible(label);
    return nullptr;
}

// A label showing a link: selectable, the link opened by the desktop's browser.
LinkLabel *makeLinkLabel(const QString &objectName, QWidget *parent)
{
    static const bool accessibleLinks = [] {
        QAccessible::installFactory(linkLabelAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleLinks);
    auto *label = new LinkLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(false);
    label->setAlignment(Qt::AlignHCenter);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) {
        const QUrl url(link);
        if (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"))
            openQuietly(url);
    });
    return label;
}

} // namespace

QString AboutWindowController::rawValue(MoreAppsLink link)
{
    switch (link) {
    case MoreAppsLink::website:
        return makerSettings().productList.toString();
    case MoreAppsLink::appstore:
        return makerSettings().storePage.toString();
    case MoreAppsLink::none:
        return {};
    }
    return {};
}

std::optional<AboutWindowController::MoreAppsLink> AboutWindowController::moreAppsLinkFromRawValue(const QString &raw)
{
    for (const MoreAppsLink link : {MoreAppsLink::website, MoreAppsLink::appstore, MoreAppsLink::none}) {
        if (rawValue(link) == raw)
            return link;
    }
    return std::nullopt;
}

const AboutWindowController::MakerSettings &AboutWindowController::makerSettings()
{
    static const MakerSettings settings {QUrl(QStringLiteral(KIV_MAKER_WEBSITE)),
        QUrl(QStringLiteral(KIV_MAKER_PRODUCT_LIST)), QUrl(QStringLiteral(KIV_MAKER_STORE_PAGE)),
        QStringLiteral(KIV_MAKER_SOCIAL_HANDLE), QUrl(QStringLiteral(KIV_MAKER_SOCIAL_PROFILE))};
    return settings;
}

AboutWindowController::AboutWindowController() = default;

AboutWindowController::~AboutWindowController()
{
    m_licensePreview.reset();
    delete m_window;
}

std::unique_ptr<AboutWindowController> AboutWindowController::createWithWindow(
    const std::optional<QString> &licensePath, MoreAppsLink moreAppsLink, const std::optional<QImage> &topImage,
    bool isTopImageLight)
{
    std::unique_ptr<AboutWindowController> controller(new AboutWindowController);
    controller->buildWindow();
    controller->configure();
    controller->updateTopImageLabelColors();
    controller->setLicensePath(licensePath);
    controller->m_moreAppsLink = moreAppsLink;
    controller->setHasMoreAppsButton(moreAppsLink != MoreAppsLink::none);
    controller->m_isTopImageLight = isTopImageLight;
    controller->updateTopImageLabelColors();
    if (topImage && !topImage->isNull())
        controller->m_topImageView->setPixmap(QPixmap::fromImage(*topImage));
    return controller;
}

void AboutWindowController::buildWindow()
{
    // Moved by dragging its top image. Kept above ordinary windows: it is only ever shown
    // because the user asked for it, and it comes up in front of the windows that stay on top
    // (the editor, the search window), which would otherwise cover all but its corner while it
    // has the keyboard.
    auto *window = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("aboutWindow"));
    m_window = window;

    m_topImageView = new MovableWindowImageView(window);
    m_topImageView->setObjectName(QStringLiteral("topImageView"));
    m_topImageView->setFixedSize(topImageSize);
    m_topImageView->setScaledContents(true);
    m_topImageView->setPixmap(QPixmap::fromImage(defaultTopImage()));

    m_iconImageView = new QLabel(m_topImageView);
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setFixedSize(iconSize, iconSize);
    m_appNameLabel = new QLabel(m_topImageView);
    m_appNameLabel->setObjectName(QStringLiteral("appNameLabel"));
    m_appNameLabel->setTextFormat(Qt::PlainText);
    QFont nameFont = m_appNameLabel->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2);
    nameFont.setBold(true);
    m_appNameLabel->setFont(nameFont);
    m_versionLabel = new QLabel(m_topImageView);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setTextFormat(Qt::PlainText);
    m_versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *titles = new QVBoxLayout;
    titles->addStretch(1);
    titles->addWidget(m_appNameLabel);
    titles->addWidget(m_versionLabel);
    titles->addStretch(1);
    auto *top = new QHBoxLayout(m_topImageView);
    top->setContentsMargins(24, 12, 24, 12);
    top->setSpacing(18);
    top->addWidget(m_iconImageView);
    top->addLayout(titles, 1);

    m_copyrightsLabel = new QLabel(window);
    m_copyrightsLabel->setObjectName(QStringLiteral("copyrightsLabel"));
    m_copyrightsLabel->setTextFormat(Qt::PlainText);
    m_copyrightsLabel->setWordWrap(true);
    m_copyrightsLabel->setAlignment(Qt::AlignHCenter);
    m_urlLabel = makeLinkLabel(QStringLiteral("urlLabel"), window);
    m_socialLabel = makeLinkLabel(QStringLiteral("socialLabel"), window);

    m_moreAppsButton = new QPushButton(tr("More Apps", "the About window's button"), window);
    m_moreAppsButton->setObjectName(QStringLiteral("moreAppsButton"));
    m_acknowledgementsButton = new QPushButton(tr("Acknowledgements", "the About window's button"), window);
    m_acknowledgementsButton->setObjectName(QStringLiteral("acknowledgementsButton"));
    m_licenseButton = new QPushButton(tr("License Agreement", "the About window's button"), window);
    m_licenseButton->setObjectName(QStringLiteral("licenseButton"));
    connect(m_moreAppsButton, &QPushButton::clicked, this, &AboutWindowController::moreApps);
    connect(m_acknowledgementsButton, &QPushButton::clicked, this, &AboutWindowController::showAcknowledgments);
    connect(m_licenseButton, &QPushButton::clicked, this, &AboutWindowController::licenseAgreement);
    // The More Apps button follows the observable flag.
    connect(this, &AboutWindowController::hasMoreAppsButtonChanged, m_moreAppsButton, &QWidget::setVisible);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_moreAppsButton);
    buttons->addWidget(m_acknowledgementsButton);
    buttons->addWidget(m_licenseButton);
    buttons->addStretch(1);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(20, 14, 20, 18);
    content->setSpacing(8);
    content->addWidget(m_copyrightsLabel);
    content->addWidget(m_urlLabel);
    content->addWidget(m_socialLabel);
    content->addSpacing(6);
    content->addLayout(buttons);

    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topImageView);
    layout->addLayout(content);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Escape and Ctrl+W close it from wherever the keyboard is in it, as every window does.
    auto *actions = new ActionCollection(window, Qt::WindowShortcut);
    actions->addAction(QStringLiteral("closeWindow"), tr("Close", "the About window's command"),
        {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}, window, &QWidget::close);
}

void AboutWindowController::configure()
{
    const platform::Bundle &bundle = platform::Bundle::main();
    m_window->setWindowTitle(tr("About %1", "title of the About window").arg(bundle.displayName));
    const QIcon icon = applicationIcon();
    m_iconImageView->setPixmap(icon.pixmap(iconSize, iconSize));
    m_iconImageView->setVisible(!icon.isNull());
    m_appNameLabel->setText(bundle.displayName);
    m_copyrightsLabel->setText(bundle.copyright);
    // Not translated: the line reads the same in every language.
    m_versionLabel->setText(QStringLiteral("Version: %1 (%2)").arg(bundle.shortVersion, bundle.buildVersion));

    const MakerSettings &maker = makerSettings();
    const QString host = maker.website.host();
    static_cast<LinkLabel *>(m_urlLabel)->setLink(createURLString(host, host, maker.website), host, maker.website);
    const QString follow = tr("Follow us: %1", "the About window's social profile link").arg(maker.socialHandle);
    static_cast<LinkLabel *>(m_socialLabel)
        ->setLink(createURLString(follow, maker.socialHandle, maker.socialProfile), follow, maker.socialProfile);
    m_socialLabel->setVisible(!maker.socialHandle.isEmpty());

    setHasMoreAppsButton(m_moreAppsLink != MoreAppsLink::none);
    m_acknowledgementsButton->setVisible(acknowledgementsPath().has_value());
}

void AboutWindowController::showWindow()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AboutWindowController::setHasMoreAppsButton(bool has)
{
    const bool changed = has != m_hasMoreAppsButton;
    m_hasMoreAppsButton = has;
    m_moreAppsButton->setVisible(has);
    if (changed)
        Q_EMIT hasMoreAppsButtonChanged(has);
}

void AboutWindowController::setLicensePath(const std::optional<QString> &path)
{
    m_licensePath = path;
    m_licenseButton->setVisible(path.has_value());
}

std::optional<QString> AboutWindowController::acknowledgementsPath()
{
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
        platform::Bundle::main().identifier + QStringLiteral("/acknowledgements.rtf"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void AboutWindowController::updateTopImageLabelColors()
{
    const QColor color = m_isTopImageLight ? QColor(Qt::black) : QColor(Qt::white);
    for (QLabel *label : {m_appNameLabel, m_versionLabel}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

void AboutWindowController::moreApps()
{
    const QString address = rawValue(m_moreAppsLink);
    if (!address.isEmpty())
        openQuietly(QUrl(address));
}

void AboutWindowController::showAcknowledgments()
{
    if (const std::optional<QString> path = acknowledgementsPath())
        openQuietly(QUrl::fromLocalFile(*path));
}

void AboutWindowController::licenseAgreement()
{
    if (!m_licensePath)
        return;
    if (!m_licensePreview)
        m_licensePreview = LicensePreviewWindowController::createWithWindow(documentUrl(*m_licensePath));
    if (m_window)
        m_licensePreview->presentAsSheet(m_window);
}
