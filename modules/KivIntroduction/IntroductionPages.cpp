/*
 * Builds the widgets of three kinds of introduction page. A makeView call makes a fresh widget
 * tree without a parent from the texts and options held by the page object, so the page keeps no
 * widget and the caller takes the result over. The centred and final pages stack their labels in a
 * column and pass it to styledIntroductionPage, while the picture page lays itself out so that its
 * picture can grow. Of the three, the final page alone uses the model, for its button.
 */
#include "modules/KivIntroduction/IntroductionPages.h"

#include "modules/KivIntroduction/IntroductionViews.h"
#include "modules/KivIntroduction/NavigationButtons.h"

#include <QBoxLayout>
#include <QWidget>

namespace KivIntroduction {

namespace {
// The page's content: the widget of one appearance, filling the page area.
class PageWidget : public QWidget
{
public:
    explicit PageWidget(const QColor &background)
    {
        setObjectName(QStringLiteral("introductionPage"));
        // A colour with zero alpha leaves the page unpainted, whatever its hue; any other alpha
        // turns on the fill.
        if (background.alpha() > 0) {
            QPalette palette = this->palette();
            palette.setColor(QPalette::Window, background);
            setPalette(palette);
            setAutoFillBackground(true);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
};

QVBoxLayout *column(QWidget *parent, int spacing)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}
} // namespace

// Equal stretches above and below share the spare height, which centres the content. The layout
// makes the content a child of the page.
QWidget *styledIntroductionPage(QWidget *content, const QColor &background)
{
    auto *page = new PageWidget(background);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addStretch(1);
    // The full width: texts wrap at the page's margins, not at their own first guess.
    layout->addWidget(content);
    layout->addStretch(1);
    return page;
}

CenteredTextPage::CenteredTextPage(
    QString id, QString title, std::optional<QString> subtitle, std::optional<QColor> background)
    : m_id(std::move(id))
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_background(std::move(background))
{
}

QWidget *CenteredTextPage::makeView(IntroductionModel &) const
{
    auto *content = new QWidget;
    QVBoxLayout *layout = column(content, 0);
    layout->addWidget(new TitleView(m_title));
    // Presence decides, not length: an empty string that is set still adds a subtitle with its top
    // margin.
    if (m_subtitle)
        layout->addWidget(new SubtitleView(*m_subtitle, Qt::AlignHCenter));
    return styledIntroductionPage(content, m_background.value_or(Qt::transparent));
}

TextWithImageIntroductionPage::TextWithImageIntroductionPage(QString id, QString title,
    std::optional<QString> subtitle, QPixmap image, Orientation orientation, int spacing)
    : m_id(std::move(id))
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_image(std::move(image))
    , m_orientation(orientation)
    , m_spacing(spacing)
{
}

QWidget *TextWithImageIntroductionPage::makeView(IntroductionModel &) const
{
    const bool horizontal = m_orientation == Orientation::horizontal;
    auto *content = new QWidget;
    // The two layout classes are unrelated pointer types to the conditional operator, so one is
    // cast to their common base.
    QBoxLayout *layout = horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(content)) : new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m_spacing);

    auto *text = new QWidget(content);
    // A spacing of -1 leaves the gap to the widget style.
    QVBoxLayout *textLayout = column(text, -1);
    const Qt::Alignment alignment = horizontal ? Qt::AlignLeft : Qt::AlignHCenter;
    auto *title = new TitleView(m_title, text);
    title->setAlignment(alignment);
    textLayout->addWidget(title);
    if (m_subtitle)
        textLayout->addWidget(new SubtitleView(*m_subtitle, alignment, text));
    auto *picture = new ScaledImageView(m_image, content);
    picture->setObjectName(QStringLiteral("pageImage"));
    // Side by side, text and picture both have stretch 1 and compete equally for the width.
    // Stacked, the text has stretch 0 and keeps its own height, and the picture takes the rest.
    layout->addWidget(text, horizontal ? 1 : 0, horizontal ? Qt::AlignVCenter : Qt::AlignHCenter);
    layout->addWidget(picture, 1);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Not styledIntroductionPage: its two stretches would take the spare height and hold the
    // content at its preferred size, so the picture could not grow.
    auto *page = new PageWidget(Qt::transparent);
    QVBoxLayout *pageLayout = column(page, 0);
    pageLayout->setContentsMargins(40, 40, 40, 40);
    pageLayout->addWidget(content);
    return page;
}

FinalIntroductionPage::FinalIntroductionPage(QString header, QString text)
    : m_header(std::move(header))
    , m_text(std::move(text))
{
}

QWidget *FinalIntroductionPage::makeView(IntroductionModel &model) const
{
    auto *content = new QWidget;
    QVBoxLayout *layout = column(content, 0);
    auto *title = new TitleView(m_header);
    title->setContentsMargins(0, 20, 0, 0);
    layout->addWidget(title);
    layout->addWidget(new SubtitleView(m_text, Qt::AlignHCenter));
    // The column has no spacing of its own, so the gaps are explicit: 20 above the heading, 16
    // inside the subtitle and 80 here.
    layout->addSpacing(80);
    layout->addWidget(new FinishButton(model), 0, Qt::AlignHCenter);
    return styledIntroductionPage(content);
}

} // namespace KivIntroduction
