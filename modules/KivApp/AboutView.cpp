#include "modules/KivApp/AboutView.h"

#include "modules/KivApp/AppInfo.h"
#include "modules/KivApp/KivButtonStyle.h"
#include "modules/KivApp/Logging.h"
#include "modules/KivApp/ModuleResources.h"
#include "modules/KivApp/WindowHelpers.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace KivApp {

namespace {

constexpr int iconSize = 128;
constexpr QSize logoSize(245, 43);

// A failure is only logged; the window shows nothing and the caller learns nothing.
void open(const QUrl &url)
{
    if (const auto opened = platform::UrlOpener::open(url); !opened)
        qCInfo(lcKivApp).noquote() << "The About window could not open a link:" << opened.error().localizedDescription();
}

// The band behind the icon and name: the window's colour, or the application's image
// stretched over it.
class HeaderBand : public QWidget
{
public:
    HeaderBand(std::optional<QImage> background, QWidget *parent)
        : QWidget(parent)
        , m_background(std::move(background))
    {
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour goes down first, so it shows wherever the image is transparent, and alone
        // when there is no image or a null one. The image is drawn to the full rectangle without
        // keeping its proportions.
        painter.fillRect(rect(), palette().color(QPalette::Window));
        if (m_background && !m_background->isNull())
            painter.drawImage(rect(), *m_background);
    }

private:
    std::optional<QImage> m_background;
};

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // By default a QLabel guesses whether its text is markup; plain format shows characters such
    // as "<" as they are.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

AboutView::AboutView(std::optional<Config> config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("aboutView"));
    setFixedWidth(fixedWidth);
    setAutoFillBackground(true);
    // Without a configuration, a default one is read instead, so the code below tests single
    // fields and never the whole.
    const Config given = m_config.value_or(Config {});

    auto *band = new HeaderBand(given.background, this);
    band->setObjectName(QStringLiteral("headerBand"));
    band->setFixedSize(fixedWidth, headerHeight);
    auto *shadow = new QGraphicsDropShadowEffect(band);
    shadow->setColor(QColor(0, 0, 0, 84));
    shadow->setBlurRadius(20);
    // With no offset the blur spreads evenly on all sides of the band.
    shadow->setOffset(0, 0);
    band->setGraphicsEffect(shadow);

    m_icon = new QLabel(band);
    m_icon->setObjectName(QStringLiteral("appIcon"));
    m_icon->setFixedSize(iconSize, iconSize);
    const QIcon icon = AppInfo::icon();
    // Without an icon the label stays empty but keeps its fixed size, so the name and version do
    // not shift.
    if (!icon.isNull())
        m_icon->setPixmap(icon.pixmap(iconSize, iconSize));
    m_icon->setAccessibleName(QCoreApplication::translate("KivApp", "Application icon"));
    m_name = plainLabel(AppInfo::name(), band);
    m_name->setObjectName(QStringLiteral("appName"));
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(32);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_version = plainLabel(QCoreApplication::translate("KivApp", "Version: %1 (%2)").arg(AppInfo::version(), AppInfo::build()), band);
    m_version->setObjectName(QStringLiteral("appVersion"));
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QColor headerText = given.headerTextColor.value_or(palette().color(QPalette::WindowText));
    for (QLabel *label : {m_name, m_version}) {
        // The palette is copied, changed and set back because a widget hands out its palette
        // read-only. Only the text role changes; the other colours stay as inherited.
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, headerText);
        label->setPalette(labelPalette);
    }
    auto *lines = new QVBoxLayout;
    lines->setSpacing(8);
    // The stretches above and below centre the two lines against the taller icon; those in the row
    // centre icon and text together.
    lines->addStretch();
    lines->addWidget(m_name);
    lines->addWidget(m_version);
    lines->addStretch();
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setSpacing(16);
    bandRow->addStretch();
    bandRow->addWidget(m_icon);
    bandRow->addLayout(lines);
    bandRow->addStretch();

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("makerLogo"));
    m_logo->setFixedSize(logoSize);
    m_logo->setPixmap(logoImage().pixmap(logoSize));
    m_logo->setAccessibleName(QStringLiteral("Kivora"));

    auto *lower = new QVBoxLayout;
    lower->setContentsMargins(16, 16, 16, 16);
    lower->setSpacing(0);
    lower->addWidget(m_logo, 0, Qt::AlignHCenter);
    if (given.website) {
        m_website = new QLabel(this);
        m_website->setObjectName(QStringLiteral("website"));
        // The name is the application's own text, escaped all the same: only the link is markup.
        m_website->setTextFormat(Qt::RichText);
        // Escaping also covers quotes, so the address cannot end the href early. Both values go in
        // through one arg() call, which does not search the inserted text again: in two chained
        // calls, a "%1F" in the encoded address would be taken for a place marker.
        m_website->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(given.website->url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                   given.website->name.toHtmlEscaped()));
        m_website->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // Must stay off: QLabel would otherwise open the link itself and not emit linkActivated,
        // which would bypass the scheme test below.
        m_website->setOpenExternalLinks(false);
        m_website->setAccessibleName(given.website->name);
        const QUrl url = given.website->url;
        // Opens the configured URL, not the text the signal carries. Schemes other than http and
        // https make the click do nothing. QUrl stores the scheme in lower case, so "HTTPS" passes
        // as well.
        connect(m_website, &QLabel::linkActivated, this, [url] {
            if (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"))
                open(url);
        });
        lower->addSpacing(20);
        lower->addWidget(m_website, 0, Qt::AlignHCenter);
    }
    m_copyright = plainLabel(AppInfo::copyright(), this);
    m_copyright->setObjectName(QStringLiteral("copyright"));
    m_copyright->setWordWrap(true);
    m_copyright->setAlignment(Qt::AlignHCenter);
    QFont captionFont = m_copyright->font();
    captionFont.setPixelSize(11);
    m_copyright->setFont(captionFont);
    lower->addSpacing(20);
    lower->addWidget(m_copyright);

    // The stretches place the buttons by case. With both, acknowledgements sits at the leading
    // edge and the other at the trailing edge; acknowledgements alone is centred between two
    // stretches; the other alone has one stretch before it and goes to the trailing edge. With
    // neither, the row and its 48 pixels of space are left out.
    if (given.acknowledgementsURL || given.moreAppsURL) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        if (!given.moreAppsURL)
            buttons->addStretch();
        if (given.acknowledgementsURL) {
            m_acknowledgements = new KivStyledButton(QCoreApplication::translate("KivApp", "Acknowledgements"),
                KivButtonStyle(KivButtonStyle::ColorStyle::semiTransparent), this);
            m_acknowledgements->setObjectName(QStringLiteral("acknowledgementsButton"));
            // Copied for the lambda, which runs long after the local configuration is gone.
            const QUrl url = *given.acknowledgementsURL;
            connect(m_acknowledgements, &QPushButton::clicked, this, [url] { open(url); });
            buttons->addWidget(m_acknowledgements);
        }
        if (given.moreAppsURL) {
            buttons->addStretch();
            KivButtonStyle style(KivButtonStyle::ColorStyle::accentColor);
            m_moreApps = new KivStyledButton(QCoreApplication::translate("KivApp", "More Apps"), style, this);
            m_moreApps->setObjectName(QStringLiteral("moreAppsButton"));
            const QUrl url = *given.moreAppsURL;
            connect(m_moreApps, &QPushButton::clicked, this, [url] { open(url); });
            buttons->addWidget(m_moreApps);
        } else {
            buttons->addStretch();
        }
        lower->addSpacing(48);
        lower->addLayout(buttons);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(band);
    layout->addLayout(lower);
    // Ties the view to its layout's size hint, so the height follows from the parts present.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

AboutWindow::AboutWindow(std::optional<AboutView::Config> config, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_view(new AboutView(std::move(config), this))
{
    setObjectName(identifier());
    // The third argument is part of the key under which a translation is looked up, so changing it
    // loses the existing translations.
    setWindowTitle(QCoreApplication::translate("KivApp", "About %1", "MenuBar Menu Item").arg(AppInfo::name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new MoveWindowByBackground(this);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Nothing here asks for deletion on close, so Escape hides the window and showInFront() can
    // bring the same one back.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void AboutWindow::showInFront()
{
    // show() does nothing for a window that is already visible; raising and activating bring it
    // forward and ask for the keyboard focus.
    show();
    raise();
    activateWindow();
}

} // namespace KivApp
