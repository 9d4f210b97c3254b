#include "app/search/page/QuickLook.h"

#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A kind with an image of one colour and the addresses the window reads its location from.
class ColouredKind : public TestActionType
{
public:
    QColor colour = Qt::blue;
    QUrl previewAddress;
    std::optional<QUrl> fileAddress;

    QImage image() const override
    {
        QImage filled(8, 8, QImage::Format_ARGB32);
        filled.fill(colour);
        return filled;
    }
    QUrl previewItemURL() const override { return previewAddress; }
    std::optional<QUrl> fileManagerURL() const override { return fileAddress; }
};

ActionPointer resourceNamed(const QString &name, std::shared_ptr<ColouredKind> kind = std::make_shared<ColouredKind>())
{
    return std::make_shared<Action>(name, name, Action::Launch::manually, false, true, std::move(kind), 0, std::nullopt);
}

QImage filled(QColor colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class QuickLookTest : public testing::Test
{
protected:
    struct Request
    {
        ActionTypePointer kind;
        QSizeF size;
        QuickLook::PreviewCompletion completion;
    };

    QuickLook &make()
    {
        window = std::make_unique<QuickLook>(
            [this](const ActionTypePointer &kind, QObject *, const QSizeF &size, QuickLook::PreviewCompletion done) {
                requests.push_back({kind, size, std::move(done)});
            });
        return *window;
    }
    QLabel &label(const QString &name) const
    {
        auto *found = window->findChild<QLabel *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    QColor shownColour() const
    {
        const QImage shown = label(u"quickLookImage"_s).pixmap().toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    std::vector<Request> requests;
    std::unique_ptr<QuickLook> window;
};

TEST_F(QuickLookTest, ShowsNameAndLocationAsPlainText)
{
    auto kind = std::make_shared<ColouredKind>();
    kind->fileAddress = QUrl::fromLocalFile(u"/home/me/<i>notes</i>.txt"_s);
    QuickLook &shown = make();
    shown.setResource(resourceNamed(u"<b>Plan</b> & co"_s, kind));

    for (const QString &name : {u"quickLookName"_s, u"quickLookLocation"_s})
        EXPECT_EQ(label(name).textFormat(), Qt::PlainText) << name.toStdString();
    EXPECT_EQ(label(u"quickLookName"_s).text(), u"<b>Plan</b> & co"_s);
    EXPECT_EQ(label(u"quickLookLocation"_s).text(), u"/home/me/<i>notes</i>.txt"_s);
}

TEST_F(QuickLookTest, LocationIsThePathOrTheAddressWithoutItsPassword)
{
    struct Case
    {
        const char *what;
        QUrl previewAddress;
        std::optional<QUrl> fileAddress;
        QString expected;
    };
    const Case cases[] = {
        {"a file's path", {}, QUrl::fromLocalFile(u"/srv/a b/report.pdf"_s), u"/srv/a b/report.pdf"_s},
        {"the previewed item first", QUrl::fromLocalFile(u"/opt/App"_s), QUrl::fromLocalFile(u"/opt"_s),
            u"/opt/App"_s},
        {"an address", QUrl(u"https://example.org/a?b=c"_s), std::nullopt, u"https://example.org/a?b=c"_s},
        {"an address with a password", QUrl(u"https://me:secret@example.org/"_s), std::nullopt,
            u"https://me@example.org/"_s},
        {"none", {}, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        auto kind = std::make_shared<ColouredKind>();
        kind->previewAddress = c.previewAddress;
        kind->fileAddress = c.fileAddress;
        EXPECT_EQ(QuickLook::locationText(*resourceNamed(u"r"_s, kind)), c.expected) << c.what;
    }
}

TEST_F(QuickLookTest, TheKindsImageShowsUntilTheLargePreviewArrives)
{
    QuickLook &shown = make();
    const ActionPointer resource = resourceNamed(u"one"_s);
    shown.setResource(resource);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, resource->type());
    EXPECT_EQ(requests[0].size, QSizeF(QuickLook::previewSide, QuickLook::previewSide));
    EXPECT_EQ(shownColour(), QColor(Qt::blue));

    requests[0].completion(filled(Qt::red));
    EXPECT_EQ(shownColour(), QColor(Qt::red));
}

TEST_F(QuickLookTest, AnAnswerForAResourceNoLongerShownIsDropped)
{
    QuickLook &shown = make();
    shown.setResource(resourceNamed(u"one"_s));
    auto green = std::make_shared<ColouredKind>();
    green->colour = Qt::green;
    shown.setResource(resourceNamed(u"two"_s, green));
    ASSERT_EQ(requests.size(), 2u);

    requests[0].completion(filled(Qt::red));
    EXPECT_EQ(shownColour(), QColor(Qt::green));
    // No image keeps what shows.
    requests[1].completion(std::nullopt);
    EXPECT_EQ(shownColour(), QColor(Qt::green));
    requests[1].completion(filled(Qt::yellow));
    EXPECT_EQ(shownColour(), QColor(Qt::yellow));
}

} // namespace
