/*
 * Shows and edits the address of a website or custom-URL resource, with a label for reading and a
 * text field for typing that take turns in the same place. The resource is the source of truth: a
 * change of it runs actionDidChange(), which fills the widgets again, while a finished edit or a
 * drop writes to the resource first and then updates what is shown. Images are asked for
 * asynchronously, with a spinner that the answer stops. The cross-fades leave widgets at zero
 * alpha, so showing one directly also means setting its alpha back to 1.
 */
#include "app/editor/panes/AddressPanes.h"

#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/PathAndText.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/MimeData.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "framework/foundation/StringExtensions.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Showing is all that is needed to start; stopSpinning() is its counterpart and has to run when
// the image's answer arrives, or the indicator stays visible.
void startSpinning(QProgressBar *indicator)
{
    indicator->show();
}

void stopSpinning(QProgressBar *indicator)
{
    indicator->hide();
}

// Swaps the shown one of the two for the other: a cross-fade, the outgoing hidden at its end.
void crossFade(QWidget *from, QWidget *to, std::chrono::milliseconds duration)
{
    // Both widgets have to be visible during the fade, so the outgoing one is shown even if it was
    // hidden before.
    from->show();
    // Made transparent before it is shown; the other way round it could appear at full strength
    // for a moment before fading in.
    PaneAlpha::setAlpha(to, 0.0);
    to->show();
    // The fade's completion runs only while the faded widget exists.
    PaneAlpha::animateAlpha(from, 0.0, duration, [from] { from->hide(); });
    PaneAlpha::animateAlpha(to, 1.0, duration);
}

} // namespace

// Website

WebsiteAddressPane::WebsiteAddressPane(QWidget *parent)
    : ResourcePane(parent)
{
    setObjectName(QStringLiteral("WebsiteAddressAction"));
    setAccessibleName(tr("Website resource"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addStretch(1);

    const ImageWell well = addImageWell(layout, QStringLiteral("websiteImageView"), tr("Website image"), this);
    m_imageArea = well.area;
    m_imageView = well.view;
    m_dropWell = well.dropWell;
    m_refreshIndicator = makeRefreshIndicator();
    layout->addWidget(m_refreshIndicator, 0, Qt::AlignHCenter);

    m_spacer = new QWidget(this);
    m_spacer->setObjectName(QStringLiteral("urlToImageBottom"));
    layout->addWidget(m_spacer);

    m_dropText = makeLabel(QStringLiteral("dropTextField"), tr("Drop area text"), this);
    m_dropText->setText(tr("Drop a link here, or type an address"));
    setPointSize(m_dropText, 16);
    layout->addWidget(m_dropText);

    m_urlLabel = new ClickableTextField(this);
    m_urlLabel->setObjectName(QStringLiteral("urlLabel"));
    m_urlLabel->setAccessibleName(tr("Address"));
    setPointSize(m_urlLabel, 16);
    connect(m_urlLabel, &ClickableTextField::clicked, this, &WebsiteAddressPane::startEditing);
    layout->addWidget(m_urlLabel);
    m_urlTextField = new AddressTextField(this);
    m_urlTextField->setObjectName(QStringLiteral("urlTextField"));
    m_urlTextField->setAccessibleName(tr("Address"));
    m_urlTextField->setPlaceholderText(tr("Enter website address"));
    connect(m_urlTextField, &AddressTextField::editEnded, this, &WebsiteAddressPane::didEndEditing);
    connect(m_urlTextField, &AddressTextField::editCancelled, this, &WebsiteAddressPane::didCancelEditing);
    layout->addWidget(m_urlTextField);

    m_advancedButton = makeAdvancedButton([this] { showAdvancedOptions(); }, [this] { hideAdvancedOptions(); });
    layout->addWidget(m_advancedButton, 0, Qt::AlignHCenter);
    m_openWith = addOpenWithRow(layout, QStringLiteral("openWithTextLabel"), this);
    layout->addStretch(1);

    // The hook is optional: without it the pane works, but a favicon stored later does not make it
    // ask for the image again.
    if (environment().observeFaviconUpdates)
        environment().observeFaviconUpdates(this, [this] { faviconDidUpdate(); });

    // The pane starts in its state without an address: a transparent image and the wide gap of 51
    // pixels below the image area. updateView() changes both once a resource with an address
    // arrives.
    PaneAlpha::setAlpha(m_imageView, 0.0);
    setUrlToImageBottom(noUrlDistance);
}

// The spacer's fixed height is the gap itself. Going from no address (51) to an address (16) moves
// everything below the image up by 35 pixels.
void WebsiteAddressPane::setUrlToImageBottom(int distance)
{
    m_urlToImageBottom = distance;
    m_spacer->setFixedHeight(distance);
}

// Reads the stored address, not the field, so text still being typed is not in it. Empty when the
// resource is of another kind or has no address.
QString WebsiteAddressPane::addressText() const
{
    const auto *website = kind<WebsiteAddressActionType>();
    const std::optional<QUrl> url = website ? website->url() : std::nullopt;
    return url ? url->toString() : QString();
}

void WebsiteAddressPane::actionDidChange()
{
    updateView();
    reloadApplicationMenu();
    updateAdvancedButton();
}

// Puts the pane straight into one of its two states, without animation: image and label with an
// address, drop well, hint and field without one. The alphas are set along with the visibility
// because an earlier fade may have left a widget at 0, where show() alone would not bring it back.
void WebsiteAddressPane::updateView()
{
    const auto *website = kind<WebsiteAddressActionType>();
    if (!website)
        return;
    const QString text = addressText();
    m_urlLabel->setText(text);
    m_urlTextField->setText(text);
    // Escape goes back to this text, so it has to follow the stored address each time the field is
    // filled from it.
    m_urlTextField->setTextAtEditStart(text);
    if (website->hasResource()) {
        setUrlToImageBottom(hasUrlDistance);
        m_dropText->hide();
        PaneAlpha::setAlpha(m_imageView, 1.0);
        m_imageView->show();
        PaneAlpha::setAlpha(m_urlLabel, 1.0);
        m_urlLabel->show();
        m_dropWell->hide();
        m_urlTextField->hide();
        // Called after the well is hidden, so this load runs without the spinner.
        loadWebsiteImage();
    } else {
        setUrlToImageBottom(noUrlDistance);
        m_dropText->show();
        PaneAlpha::setAlpha(m_dropText, 1.0);
        PaneAlpha::setAlpha(m_imageView, 0.0);
        m_imageView->hide();
        m_urlLabel->hide();
        m_dropWell->show();
        PaneAlpha::setAlpha(m_dropWell, 1.0);
        PaneAlpha::setAlpha(m_urlTextField, 1.0);
        m_urlTextField->show();
    }
}

void WebsiteAddressPane::loadWebsiteImage()
{
    // The spinner is for a load that starts while the well is still shown, that is, before the
    // site's image has taken its place. isHidden() asks for the well's own state, so a pane that
    // is itself not visible yet does not change the answer.
    if (!m_dropWell->isHidden())
        startSpinning(m_refreshIndicator);
    // The image's answer comes only while the pane, and with it its indicator, exists.
    requestImage(m_imageView, QSize(m_imageArea->side(), m_imageArea->side()), true,
        [indicator = m_refreshIndicator] { stopSpinning(indicator); });
}

// Unlike loadWebsiteImage(), this passes no completion and leaves the spinner alone: the new image
// simply replaces the one shown.
void WebsiteAddressPane::faviconDidUpdate()
{
    // Whatever address the favicon is of: asking again costs little, and the refresh stores
    // favicons seldom.
    requestImage(m_imageView, QSize(m_imageArea->side(), m_imageArea->side()), true);
}

// Animates from the state without an address to the one with it, after an address was typed or
// dropped. The address has to be stored before, because the image and the label are both taken
// from the resource.
void WebsiteAddressPane::refresh()
{
    loadWebsiteImage();
    m_dropText->show();
    m_dropWell->show();
    m_imageView->show();
    setUrlToImageBottom(hasUrlDistance);
    PaneAlpha::animateAlpha(m_dropWell, 0.0, fadeDuration());
    PaneAlpha::animateAlpha(m_imageView, 1.0, fadeDuration());
    m_imageView->raise();
    // Raised last, the well ends up above the image. It is faded to 0 but not hidden, so
    // isHidden() stays false until updateView() hides it, and an edit that ends before then takes
    // the refresh() path again.
    m_dropWell->raise();
    switchToLabel();
    PaneAlpha::animateAlpha(m_dropText, 0.0, fadeDuration());
}

void WebsiteAddressPane::switchToLabel()
{
    loadWebsiteImage();
    const QString text = addressText();
    m_urlLabel->setText(text);
    crossFade(m_urlTextField, m_urlLabel, fadeDuration());
}

void WebsiteAddressPane::startEditing()
{
    loadWebsiteImage();
    // The edit begins with the stored address, not with text an earlier, unfinished edit left in
    // the field.
    m_urlTextField->setText(addressText());
    crossFade(m_urlLabel, m_urlTextField, fadeDuration());
    // Comes after crossFade(), which shows the field; a hidden widget does not receive the
    // keyboard focus.
    m_urlTextField->setFocus(Qt::OtherFocusReason);
}

void WebsiteAddressPane::storeFieldText()
{
    auto *website = kind<WebsiteAddressActionType>();
    if (!website)
        return;
    // An empty field is no address (the bare "http://" it would make leads nowhere).
    const QString text = m_urlTextField->text().trimmed();
    // Surrounding blanks are dropped first, so a field of blanks alone clears the address just
    // like an empty one. Text that gives no URL clears it too.
    website->setUrl(text.isEmpty() ? std::nullopt : MimeData::urlFromString(urlStringFromUserText(text)));
}

void WebsiteAddressPane::didEndEditing(bool moved)
{
    // Losing the focus to another view leaves the field as it is.
    if (!moved)
        return;
    storeFieldText();
    // With the well hidden the image is already in place, and just the field has to give way to
    // the label. Otherwise the well and the hint fade out as well, and a resource with its default
    // name takes the host's.
    if (m_dropWell->isHidden()) {
        switchToLabel();
    } else {
        refresh();
        if (const auto *website = kind<WebsiteAddressActionType>(); website && website->url())
            renameFromHost(*website->url());
    }
    // The applications depend on the address, so the menu is filled again once the new one is
    // stored.
    reloadApplicationMenu();
    if (environment().focusResourceList)
        environment().focusResourceList();
}

void WebsiteAddressPane::didCancelEditing()
{
    switchToLabel();
    // The text the edit began with, stored again: unchanged, it sends no change notice.
    storeFieldText();
}

void WebsiteAddressPane::renameFromHost(const QUrl &url)
{
    renameIfDefault(url.host().isEmpty() ? kindClassName() : url.host());
}

void WebsiteAddressPane::reloadApplicationMenu()
{
    const auto *website = kind<WebsiteAddressActionType>();
    if (!website || !website->url())
        return;
    // This rebuild removes the old entries, the default one included, so insertDefaultItem() and
    // select() have to follow it. Without an address the method returns earlier and the menu keeps
    // its entries.
    m_openWith.menu->reloadApplications(*website->url());
    const std::optional<Application> browser = QuillaryDefaultAppManager::defaultBrowser();
    if (browser)
        m_openWith.menu->insertDefaultItem(*browser);
    // Without a default entry, "none" has no entry to stand for.
    if (browser || website->application())
        m_openWith.menu->select(website->application());
}

void WebsiteAddressPane::updateAdvancedButton()
{
    const auto *website = kind<WebsiteAddressActionType>();
    if (!website)
        return;
    // The font depends on whether an application of its own is stored, so the button can tell this
    // even while the menu's row is folded away.
    setOptionsFont(m_advancedButton, website->application().has_value());
}

// No application means the desktop's default. The menu's select() reports like a click, so filling
// the menu can also lead here, with the value already stored.
void WebsiteAddressPane::didSelect(const std::optional<Application> &application)
{
    auto *website = kind<WebsiteAddressActionType>();
    if (!website)
        return;
    website->setApplication(application);
    updateAdvancedButton();
}

// Makes room for the open-with row with a smaller image area and smaller text. Later image
// requests use the area's side, so they ask for 100 by 100 instead of 125 by 125.
// hideAdvancedOptions() has to undo each of these steps.
void WebsiteAddressPane::showAdvancedOptions()
{
    setOpenWithShown(m_openWith, true);
    m_imageArea->setSide(100);
    setPointSize(m_dropText, 14);
    setPointSize(m_urlLabel, 14);
}

void WebsiteAddressPane::hideAdvancedOptions()
{
    setOpenWithShown(m_openWith, false);
    m_imageArea->setSide(125);
    setPointSize(m_dropText, 16);
    setPointSize(m_urlLabel, 16);
}

// Asks the class registered for the resource's kind whether it can use the dragged data. This is
// just a first check: performDrop() still has to get an address from the data and changes nothing
// if it finds none.
bool WebsiteAddressPane::canAcceptDrop(DraggableImageView *, const QDropEvent &drag)
{
    const ActionTypePointer kind = actionKind();
    if (!kind || !drag.mimeData())
        return false;
    const auto kindClass = ActionTypeStore().actionTypeClass(kind->identifier());
    return kindClass && kindClass->isCompatibleWith(*drag.mimeData());
}

void WebsiteAddressPane::performDrop(DraggableImageView *, const QMimeData *mimeData)
{
    if (!mimeData)
        return;
    const std::optional<QString> text = WebsiteAddressActionType::addressText(*mimeData);
    const std::optional<QUrl> url = text ? MimeData::urlFromString(*text) : std::nullopt;
    auto *website = kind<WebsiteAddressActionType>();
    if (!url || !website)
        return;
    website->setUrl(*url);
    // Filled from the resource, so the field shows the address as stored, not the dropped text.
    m_urlTextField->setText(addressText());
    reloadApplicationMenu();
    refresh();
    renameFromHost(*url);
}

void WebsiteAddressPane::imageViewClicked(DraggableImageView *)
{
    // Typing goes to the field below the well.
    m_urlTextField->setFocus(Qt::MouseFocusReason);
}

// Custom URL

CustomURLPane::CustomURLPane(QWidget *parent)
    : ResourcePane(parent)
{
    setObjectName(QStringLiteral("CustomURLAction"));
    setAccessibleName(tr("URL resource"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addStretch(1);
    m_iconView = addImageWell(layout, QStringLiteral("iconImageView"), tr("Icon of the opening application")).view;
    m_refreshIndicator = makeRefreshIndicator();
    layout->addWidget(m_refreshIndicator, 0, Qt::AlignHCenter);
    m_urlLabel = new ClickableTextField(this);
    m_urlLabel->setObjectName(QStringLiteral("urlLabel"));
    m_urlLabel->setAccessibleName(tr("URL"));
    setPointSize(m_urlLabel, 16);
    connect(m_urlLabel, &ClickableTextField::clicked, this, &CustomURLPane::startEditing);
    layout->addWidget(m_urlLabel);
    m_urlTextField = new AddressTextField(this);
    m_urlTextField->setObjectName(QStringLiteral("urlTextField"));
    m_urlTextField->setAccessibleName(tr("URL"));
    connect(m_urlTextField, &AddressTextField::editEnded, this, &CustomURLPane::didEndEditing);
    connect(m_urlTextField, &AddressTextField::editCancelled, this, &CustomURLPane::didCancelEditing);
    layout->addWidget(m_urlTextField);
    layout->addStretch(1);
}

void CustomURLPane::actionDidChange()
{
    updateView();
}

// Starts the spinner on each update, since the icon is that of the opening application and may
// change with the URL.
void CustomURLPane::updateView()
{
    const auto *custom = kind<CustomURLActionType>();
    if (!custom)
        return;
    startSpinning(m_refreshIndicator);
    // The image's answer comes only while the pane, and with it its indicator, exists.
    requestImage(m_iconView, QSize(125, 125), true, [indicator = m_refreshIndicator] { stopSpinning(indicator); });
    const QString text = custom->urlText().value_or(QString());
    m_urlLabel->setText(text);
    m_urlTextField->setText(text);
    m_urlTextField->setTextAtEditStart(text);
    // The label is for a stored URL, the field for none. The text comes from urlText(), separately
    // from this test. Both alphas go back to 1 because crossFade() leaves the widget it hides at
    // 0.
    const bool hasURL = custom->url().has_value();
    m_urlLabel->setVisible(hasURL);
    PaneAlpha::setAlpha(m_urlLabel, 1.0);
    m_urlTextField->setVisible(!hasURL);
    PaneAlpha::setAlpha(m_urlTextField, 1.0);
    m_urlTextField->setPlaceholderText(tr("Enter URL here"));
}

void CustomURLPane::startEditing()
{
    crossFade(m_urlLabel, m_urlTextField, fadeDuration());
    m_urlTextField->setFocus(Qt::OtherFocusReason);
}

// Copies the field and not the resource, so the field must already hold its final text, trimmed or
// put back by Escape.
void CustomURLPane::switchToLabel()
{
    m_urlLabel->setText(m_urlTextField->text());
    crossFade(m_urlTextField, m_urlLabel, fadeDuration());
}

void CustomURLPane::didEndEditing(bool moved)
{
    if (!moved)
        return;
    m_urlTextField->setText(m_urlTextField->text().trimmed());
    if (auto *custom = kind<CustomURLActionType>())
        custom->setUrl(MimeData::urlFromString(m_urlTextField->text()));
    switchToLabel();
    // Reads the resource again, which asks for the icon of the new URL's application and settles
    // whether label or field is shown.
    updateView();
    if (environment().focusResourceList)
        environment().focusResourceList();
}

void CustomURLPane::didCancelEditing()
{
    switchToLabel();
    auto *custom = kind<CustomURLActionType>();
    if (!custom)
        return;
    const std::optional<QUrl> url = MimeData::urlFromString(m_urlTextField->text());
    custom->setUrl(url);
    if (url && action() && action()->name() == kindClassName()) {
        if (!url->scheme().isEmpty())
            action()->setName(StringExtensions::titleFromLongString(url->toString(), 50));
        else
            action()->setName(kindClassName());
    }
}
