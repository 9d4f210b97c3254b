/*
 * Builds the notes page, which shows one release at a time. The constructor lays out the lasting
 * parts once and ends in setRelease(), which fills in the version, summary and change rows; the
 * previous and next actions call it again with a neighbour from the store. Clicks on links go
 * through open(), which tags the address before handing it on. Continue records the running
 * version as seen and then emits dismissed(), leaving the closing to whoever owns the page.
 * LatestWhatsNewView wraps the same page around the store's last release, or shows a short text
 * when there is none.
 */
#include "modules/KivWhatsNew/WhatsNewView.h"

#include "modules/KivApp/AppInfo.h"
#include "modules/KivUtilities/URLExtensions.h"
#include "modules/KivWhatsNew/ReleaseStore.h"
#include "modules/KivWhatsNew/WhatsNewSettingsStore.h"
#include "platform/Bundle.h"
#include "platform/UrlOpener.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace KivWhatsNew {

namespace {

constexpr int rowCornerRadius = 13;

// Texts of a release are the application's: shown through its translations.
QString applicationText(const QString &key)
{
    // translate() returns the key itself when it finds no translation, so an untranslated release
    // still shows its own text.
    return QCoreApplication::translate("ReleaseNotes", key.toUtf8().constData());
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // By default a QLabel guesses the format, and a release text with something like "<b>" in it
    // would be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// QWidget::setFont() hides this name inside the widget classes below, which is why the calls there
// are written with the full ::KivWhatsNew:: qualifier.
void setFont(QWidget *widget, int pixelSize, QFont::Weight weight)
{
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    widget->setFont(font);
}

void setSecondary(QWidget *widget)
{
    QPalette palette = widget->palette();
    // Taking the muted colour from the palette rather than fixing one lets the text suit light and
    // dark themes.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    widget->setPalette(palette);
}

// A symbol of the icon theme drawn in one colour, as the row's tint: the name as given, else
// its symbolic form (themes such as Adwaita carry only that). Null when the theme has neither.
QPixmap tintedSymbol(const QString &name, const QColor &tint, int size, qreal scale,
    const std::function<QIcon(const QString &)> &ownSymbol)
{
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    // The last resort is the caller's own symbol for the name. The function may be unset or may
    // return a null icon; the result is then a null pixmap.
    if (icon.isNull() && ownSymbol)
        icon = ownSymbol(name);
    if (icon.isNull())
        return {};
    QPixmap picture = icon.pixmap(QSize(size, size), scale);
    QPainter painter(&picture);
    // SourceIn keeps the opacity of the picture and replaces its colour: a half-opaque pixel
    // becomes the tint at half opacity, and an empty one stays empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The rectangle is in device pixels while the painter works in logical ones. At scale 2, a
    // fill of 96 by 96 more than covers the 48 by 48 picture and is clipped to it.
    painter.fillRect(picture.rect(), tint);
    return picture;
}

QPushButton *linkButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    return button;
}

// A change row as assistive technologies see it: a button that opens its link, or, without a
// link, a plain text that offers nothing to press.
class ChangeViewAccessible : public QAccessibleWidget
{
public:
    explicit ChangeViewAccessible(ChangeView *view)
        : QAccessibleWidget(view, view->hasLink() ? QAccessible::Button : QAccessible::StaticText)
    { }

    // Replaces the base class's list, which would also offer to set the focus.
    QStringList actionNames() const override
    {
        return view()->hasLink() ? QStringList {pressAction()} : QStringList {};
    }
    void doAction(const QString &actionName) override
    {
        // The link is tested again because a caller may name an action that was not listed, and a
        // row without a link must not be pressed.
        if (actionName == pressAction() && view()->hasLink())
            view()->click();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The cast holds because the factory below makes this interface for a ChangeView and nothing
    // else.
    ChangeView *view() const { return static_cast<ChangeView *>(widget()); }
};

// Qt asks a factory about objects of other kinds too; null leaves those to the remaining
// factories.
QAccessibleInterface *changeViewAccessibleFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<ChangeView *>(object))
        return new ChangeViewAccessible(view);
    return nullptr;
}

} // namespace

ChangeView::ChangeView(const Change &change, const QColor &accentColor, QWidget *parent,
    const std::function<QIcon(const QString &)> &ownSymbol)
    : QAbstractButton(parent)
    , m_change(change)
{
    // A static local, so the factory is installed once for the process, with the first row. It
    // comes before setAccessibleName(), which may already lead assistive technologies to ask for
    // the row's interface. The Boolean serves only to run the lambda.
    static const bool accessibleRows = [] {
        QAccessible::installFactory(changeViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleRows);
    const QString title = applicationText(change.title);
    setObjectName(QStringLiteral("changeView"));
    setAccessibleName(title);
    if (change.details)
        setAccessibleDescription(applicationText(*change.details));
    // A row without a link takes no focus, so Tab passes over it.
    setFocusPolicy(hasLink() ? Qt::StrongFocus : Qt::NoFocus);
    if (hasLink())
        setCursor(Qt::PointingHandCursor);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(18);
    if (change.symbol) {
        auto *symbol = new QLabel(this);
        symbol->setFixedSize(48, 48);
        symbol->setObjectName(QStringLiteral("changeSymbol"));
        // When no picture is found, the label stays blank but keeps its 48 by 48 place, so the
        // text still lines up with the other rows. A change that names no symbol gets no label,
        // and its text starts at the left margin.
        if (const QPixmap picture = tintedSymbol(*change.symbol, accentColor, 48, devicePixelRatioF(), ownSymbol); !picture.isNull())
            symbol->setPixmap(picture);
        row->addWidget(symbol);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *titleLabel = plainLabel(title, this);
    ::KivWhatsNew::setFont(titleLabel, 16, QFont::Medium);
    texts->addWidget(titleLabel);
    if (change.details) {
        QLabel *details = plainLabel(applicationText(*change.details), this);
        details->setWordWrap(true);
        setSecondary(details);
        // At most three lines.
        details->setMaximumHeight(details->fontMetrics().lineSpacing() * 3);
        texts->addWidget(details);
    }
    // The stretch gives the texts all spare width, which pushes the chevron to the right edge.
    row->addLayout(texts, 1);
    if (hasLink()) {
        QLabel *chevron = plainLabel(QStringLiteral("›"), this);
        ::KivWhatsNew::setFont(chevron, 20, QFont::Normal);
        setSecondary(chevron);
        row->addWidget(chevron);
    }
    // The row is one button: its labels never take the pointer from it.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Draws only the highlight behind a linked row that is hovered or focused; the child labels paint
// the content themselves.
void ChangeView::paintEvent(QPaintEvent *)
{
    if (!(m_hovered || hasFocus()) || !hasLink())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lightness runs from 0 to 255, so below 128 the window counts as dark and gets a white wash
    // instead of a black one. Alpha 13 of 255 is about 5 per cent.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), rowCornerRadius, rowCornerRadius);
    painter.fillPath(path, dark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 13));
}

void ChangeView::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (hasLink()) {
        m_hovered = true;
        // Entering does not repaint the row by itself, and paintEvent() depends on the flag just
        // set.
        update();
    }
}

void ChangeView::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

// A default-constructed QPalette takes the application's palette, so call this once the
// application object exists. Fields not set here keep the values Config gives them.
WhatsNewView::Config WhatsNewView::Config::defaults()
{
    Config config;
    const QPalette palette;
    config.accentColor = palette.color(QPalette::Highlight);
    config.buttonBackgroundColor = palette.color(QPalette::Highlight);
    config.newsletterURL = QUrl(KivApp::rawValue(KivApp::KivoraURLs::newsletter));
    return config;
}

// Shared by the window title and the page heading. The source text is also the translation key, so
// its curly apostrophe and no-break space must match the translation files character for
// character.
QString WhatsNewView::titleText(const QString &appName)
{
    return QCoreApplication::translate("KivWhatsNew", "What\u2019s\u00a0New in %1").arg(appName);
}

// The release store and the settings store are kept without copying and must outlive the view. The
// release store may be null; the page then offers no way to other releases.
WhatsNewView::WhatsNewView(
    Release release, Config config, const ReleaseStore *store, WhatsNewSettingsStore &settingsStore, QWidget *parent)
    : QWidget(parent)
    , m_release(std::move(release))
    , m_config(std::move(config))
    , m_store(store)
    , m_settingsStore(settingsStore)
{
    if (m_config.appName.isEmpty())
        m_config.appName = platform::Bundle::main().displayName;
    // Continue marks this version as seen. It has to yield the same text as the version the finder
    // looks up, or the notes come back at the next start.
    if (m_config.runningVersion.isEmpty())
        m_config.runningVersion = platform::Bundle::main().shortVersion;
    setObjectName(QStringLiteral("whatsNewView"));
    setFixedWidth(m_config.windowWidth);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Previous and next release, only where there is somewhere to go.
    // The style's arrows where the theme has none: a button that kept the action's text
    // instead would grow and shrink with it.
    m_previousAction = new QAction(
        QIcon::fromTheme(QStringLiteral("go-previous"), style()->standardIcon(QStyle::SP_ArrowLeft)), tr("Previous Release"), this);
    m_previousAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    m_nextAction = new QAction(
        QIcon::fromTheme(QStringLiteral("go-next"), style()->standardIcon(QStyle::SP_ArrowRight)), tr("Next Release"), this);
    m_nextAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    // The shortcuts act only while the focus is in this view or its children, so other widgets in
    // the window keep these keys for themselves.
    for (QAction *action : {m_previousAction, m_nextAction})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The neighbour is looked up at each trigger from the release then shown, and it arrives as a
    // copy, so setRelease() can overwrite m_release without disturbing it.
    connect(m_previousAction, &QAction::triggered, this, [this] {
        if (m_store) {
            if (auto previous = m_store->previousRelease(m_release))
                setRelease(*previous);
        }
    });
    connect(m_nextAction, &QAction::triggered, this, [this] {
        if (m_store) {
            if (auto next = m_store->nextRelease(m_release))
                setRelease(*next);
        }
    });
    if (m_store && m_store->releases().size() >= 2) {
        auto *toolbar = new QHBoxLayout;
        toolbar->setContentsMargins(8, 8, 8, 0);
        toolbar->addStretch();
        for (QAction *action : {m_previousAction, m_nextAction}) {
            // Attached to the view as well, so the shortcut works from anywhere inside it; through
            // the tool button alone it would need the focus on that button.
            addAction(action);
            auto *button = new QToolButton(this);
            button->setDefaultAction(action);
            button->setAutoRaise(true);
            button->setToolTip(action->text());
            button->setAccessibleName(action->text());
            toolbar->addWidget(button);
        }
        outer->addLayout(toolbar);
    }

    auto *body = new QVBoxLayout;
    body->setContentsMargins(32, 12, 32, 32);
    body->setSpacing(36);
    outer->addLayout(body);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(8, 0, 8, 0);
    header->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    QLabel *title = plainLabel(titleText(m_config.appName), this);
    title->setObjectName(QStringLiteral("whatsNewTitle"));
    ::KivWhatsNew::setFont(title, 20, QFont::Bold);
    titleRow->addWidget(title);
    titleRow->addSpacing(20);
    titleRow->addStretch();
    m_versionLabel = plainLabel({}, this);
    m_versionLabel->setObjectName(QStringLiteral("whatsNewVersion"));
    m_versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSecondary(m_versionLabel);
    // The stretch factor hands the label the width that the title leaves over, and
    // fitVersionLabel() measures the text against it.
    titleRow->addWidget(m_versionLabel, 1);
    header->addLayout(titleRow);
    m_summaryLabel = plainLabel({}, this);
    m_summaryLabel->setObjectName(QStringLiteral("whatsNewSummary"));
    m_summaryLabel->setWordWrap(true);
    ::KivWhatsNew::setFont(m_summaryLabel, 18, QFont::Normal);
    setSecondary(m_summaryLabel);
    header->addWidget(m_summaryLabel);
    body->addLayout(header);

    // The rows get a container of their own so that changeViews() can collect them as its direct
    // children.
    m_changes = new QWidget(this);
    m_changesLayout = new QVBoxLayout(m_changes);
    m_changesLayout->setContentsMargins(0, 0, 0, 0);
    m_changesLayout->setSpacing(12);
    body->addWidget(m_changes);

    auto *actions = new QVBoxLayout;
    actions->setSpacing(24);
    m_releaseNotesButton = linkButton(tr("Read full Release Notes..."), this);
    m_releaseNotesButton->setObjectName(QStringLiteral("releaseNotesButton"));
    // Reads m_release at the click, so this one connection serves whichever release is on show.
    connect(m_releaseNotesButton, &QPushButton::clicked, this, [this] {
        if (const auto url = m_release.linkURL())
            open(*url);
    });
    actions->addWidget(m_releaseNotesButton, 0, Qt::AlignHCenter);
    m_continueButton = new QPushButton(tr("Continue"), this);
    m_continueButton->setObjectName(QStringLiteral("continueButton"));
    m_continueButton->setDefault(true);
    m_continueButton->setFixedWidth(200);
    ::KivWhatsNew::setFont(m_continueButton, 18, QFont::Medium);
    // name() gives the form #rrggbb, so any transparency in the configured colours is dropped.
    m_continueButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                                   " border-radius: 13px; padding: 12px 24px; }")
                                        .arg(m_config.buttonBackgroundColor.name(), m_config.buttonTextColor.name()));
    // The marker is written before dismissed() goes out, because a listener may close and delete
    // the window, and this view with it.
    connect(m_continueButton, &QPushButton::clicked, this, [this] {
        // The running version is the one seen, whichever release is shown.
        m_settingsStore.setDidDisplay(KivUtilities::Version(m_config.runningVersion).string());
        Q_EMIT dismissed();
    });
    actions->addWidget(m_continueButton, 0, Qt::AlignHCenter);
    body->addLayout(actions);

    // A default-constructed QUrl is not valid, so leaving the address unset also leaves out the
    // bar.
    if (m_config.isNewsletterInfoEnabled && m_config.newsletterURL.isValid()) {
        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Sunken);
        outer->addWidget(divider);
        auto *bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("newsletterBar"));
        // A plain frame does not paint its own background; without this the darker Window colour
        // below would not show.
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        // A factor of 110 divides the brightness by 1.1, so 220 becomes 200.
        palette.setColor(QPalette::Window, palette.color(QPalette::Window).darker(110));
        bar->setPalette(palette);
        auto *row = new QHBoxLayout(bar);
        row->addStretch();
        QLabel *question = plainLabel(tr("Want to stay up to date with our apps?"), bar);
        ::KivWhatsNew::setFont(question, 12, QFont::Medium);
        row->addWidget(question);
        QPushButton *join = linkButton(tr("Join our newsletter"), bar);
        join->setObjectName(QStringLiteral("newsletterButton"));
        ::KivWhatsNew::setFont(join, 12, QFont::Medium);
        connect(join, &QPushButton::clicked, this, [this] { open(m_config.newsletterURL); });
        row->addWidget(join);
        row->addStretch();
        outer->addWidget(bar);
    }

    // Has to come last, as it uses the labels, the row container, the actions and the button
    // created above.
    setRelease(m_release);
}

QList<ChangeView *> WhatsNewView::changeViews() const
{
    // Collecting the rows afresh on each call means a deleted row drops out without a list to keep
    // in step.
    return m_changes->findChildren<ChangeView *>(Qt::FindDirectChildrenOnly);
}

void WhatsNewView::setRelease(const Release &release)
{
    m_release = release;
    m_versionLabel->setText(release.version.string());
    // A new text needs a new fit even when the width stays the same and no resize event arrives.
    fitVersionLabel();
    m_summaryLabel->setText(release.summary ? applicationText(*release.summary) : QString());
    m_summaryLabel->setVisible(release.summary.has_value());
    // The loop runs over a list collected beforehand, so deleting rows does not disturb it. They
    // go at once, not on a later turn, so this must not be called from a row's own click.
    for (ChangeView *view : changeViews())
        delete view;
    for (const Change &change : release.changes) {
        auto *view = new ChangeView(change, m_config.accentColor, m_changes, m_config.ownSymbol);
        // The connection ends with the row, so the captured pointer is valid whenever this runs.
        // The mouse can also click a row without a link; the test on linkURL() then opens nothing.
        connect(view, &QAbstractButton::clicked, this, [this, view] {
            if (const auto url = view->change().linkURL())
                open(*url);
        });
        m_changesLayout->addWidget(view);
    }
    m_releaseNotesButton->setVisible(release.linkURL().has_value());
    // Both actions are off without a store and for a release the store does not hold; at either
    // end of the list, the one leading past it is off.
    m_previousAction->setEnabled(m_store && m_store->previousRelease(release));
    m_nextAction->setEnabled(m_store && m_store->nextRelease(release));
}

void WhatsNewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitVersionLabel();
}

// The version is set large and shrinks, down to a fifth of its size, to fit its place.
void WhatsNewView::fitVersionLabel()
{
    // Integer division makes the floor 36 / 5 = 7: sizes 36 to 8 are measured, and 7 is used
    // untested when none fits. A text 180 wide at 36 in a label 120 wide ends near size 24, since
    // width grows roughly with size.
    constexpr int largest = 36;
    const int available = std::max(1, m_versionLabel->width());
    int size = largest;
    QFont font = m_versionLabel->font();
    // Set before measuring, as the weight changes the width of the text.
    font.setWeight(QFont::Medium);
    for (; size > largest / 5; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(m_versionLabel->text()) <= available)
            break;
    }
    font.setPixelSize(size);
    m_versionLabel->setFont(font);
}

void WhatsNewView::open(const QUrl &url) const
{
    // Tagged before the choice of opener, so a configured openURL receives the same address as the
    // platform would.
    const QUrl tracked = KivUtilities::addingUTM(url);
    if (m_config.openURL)
        m_config.openURL(tracked);
    else
        platform::UrlOpener::open(tracked);
}

// The page gets the address of the store, not a copy, so the store must outlive this widget.
LatestWhatsNewView::LatestWhatsNewView(WhatsNewSettingsStore &settingsStore, WhatsNewView::Config viewConfig,
    const ReleaseStore &releaseStore, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("latestWhatsNewView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const auto latest = releaseStore.latestRelease()) {
        m_view = new WhatsNewView(*latest, std::move(viewConfig), &releaseStore, settingsStore, this);
        layout->addWidget(m_view);
        // Leaves before the placeholder below, which is only for an empty store.
        return;
    }
    // The application's own text, as the release texts are.
    QLabel *empty = plainLabel(QCoreApplication::translate("ReleaseNotes", "No Previous Releases Found"), this);
    empty->setObjectName(QStringLiteral("noReleases"));
    empty->setAlignment(Qt::AlignCenter);
    setSecondary(empty);
    layout->addWidget(empty);
}

} // namespace KivWhatsNew
