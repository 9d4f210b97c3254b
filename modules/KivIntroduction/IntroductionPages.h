#pragma once

#include "modules/KivIntroduction/IntroductionPage.h"

#include <QColor>
#include <QPixmap>
#include <QString>

#include <optional>

class QWidget;

namespace KivIntroduction {

// Gives a page's content the margins (40 on every edge), the full size of the page area and
// the background (clear lets the introduction's background show). Answers the styled page.
QWidget *styledIntroductionPage(QWidget *content, const QColor &background = Qt::transparent);

// A heading with an optional subtitle in the middle of the page.
class CenteredTextPage : public IntroductionPage
{
public:
    CenteredTextPage(QString id, QString title, std::optional<QString> subtitle = std::nullopt,
        std::optional<QColor> background = std::nullopt);
    QString id() const override { return m_id; }
    bool showBottomBar() const override { return true; }
    QWidget *makeView(IntroductionModel &model) const override;

private:
    QString m_id;
    QString m_title;
    std::optional<QString> m_subtitle;
    std::optional<QColor> m_background;
};

// A heading and subtitle beside (horizontal) or above (vertical) a picture.
class TextWithImageIntroductionPage : public IntroductionPage
{
public:
    enum class Orientation { horizontal, vertical };

    TextWithImageIntroductionPage(QString id, QString title, std::optional<QString> subtitle, QPixmap image,
        Orientation orientation, int spacing);
    QString id() const override { return m_id; }
    bool showBottomBar() const override { return true; }
    QWidget *makeView(IntroductionModel &model) const override;

private:
    QString m_id;
    QString m_title;
    std::optional<QString> m_subtitle;
    QPixmap m_image;
    Orientation m_orientation;
    int m_spacing;
};

// The closing page ("end"): heading, text and its own Finish button; no bottom bar.
class FinalIntroductionPage : public IntroductionPage
{
public:
    FinalIntroductionPage(QString header, QString text);
    QString id() const override { return QStringLiteral("end"); }
    bool showBottomBar() const override { return false; }
    QWidget *makeView(IntroductionModel &model) const override;

private:
    QString m_header;
    QString m_text;
};

} // namespace KivIntroduction
